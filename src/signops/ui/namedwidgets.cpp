/*
 * Creates widgets with a Latin-1 object name, by which findChild can look them up; the parent
 * given owns them.
 */
#include "signops/ui/namedwidgets.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace sg {

QComboBox *editableCombo(const char *name, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setEditable(true);
    // Text typed and confirmed with Enter stays in the edit line and is not added to the choices.
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

QLineEdit *lineEdit(const char *name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

QLabel *label(const char *name, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

} // namespace sg
