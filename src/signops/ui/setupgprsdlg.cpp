/*
 * Edits the GPRS service settings in a small modal dialog. Execute loads them from the store into
 * the controls at each showing, and accept builds a fresh settings object from the controls and
 * saves it before closing. Cancel writes nothing.
 */
#include "signops/ui/setupgprsdlg.h"

#include "signops/gprsservicesettings.h"
#include "signops/numbertext.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace sg {

TSetupGprsDlg::TSetupGprsDlg(TSettingsStore &store, QWidget *parent)
    : QDialog(parent), m_store(store), m_servicePort(new QLineEdit(this)),
      m_autoStart(new QCheckBox(QStringLiteral("Automatically Start GPRS Service"), this))
{
    setObjectName(QStringLiteral("SetupGPRSDlg"));
    setWindowTitle(QStringLiteral("Setup GPRS"));
    m_servicePort->setObjectName(QStringLiteral("edServicePort"));
    m_autoStart->setObjectName(QStringLiteral("cbAutoStart"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // accept is virtual, so this connection reaches the override below that saves.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("GPRS Service Port"), m_servicePort);
    form->addRow(m_autoStart);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

bool TSetupGprsDlg::Execute()
{
    const TGprsServiceSettings s = TGprsServiceSettings::Load(m_store);
    m_servicePort->setText(QString::number(s.ServicePort));
    m_autoStart->setChecked(s.AutoStart);
    return exec() == Accepted;
}

void TSetupGprsDlg::accept()
{
    TGprsServiceSettings s;
    // 65535 is the highest port number. A result below 1 leaves s.ServicePort at the value a new
    // TGprsServiceSettings starts with, not at the one saved before.
    const int port = BoundedNumber(m_servicePort->text().trimmed(), 65535);
    if (port >= 1)
        s.ServicePort = port;
    s.AutoStart = m_autoStart->isChecked();
    s.Save(m_store);
    QDialog::accept();
}

} // namespace sg
