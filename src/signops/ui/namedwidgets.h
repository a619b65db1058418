#pragma once

class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace sg {

// Controls named after their role, so tests and style sheets can find them.
QComboBox *editableCombo(const char *name, QWidget *parent);
QLineEdit *lineEdit(const char *name, QWidget *parent);
QLabel *label(const char *name, QWidget *parent);

} // namespace sg
