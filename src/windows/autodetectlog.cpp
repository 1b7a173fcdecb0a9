#include "windows/autodetectlog.h"

#include <QFont>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfmAutoDetectLog::TfmAutoDetectLog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmAutoDetectLog"));
    setWindowTitle(QStringLiteral("TLMR - AutoDetect Log"));
    resize(1158, 742);

    MemoLog = new QPlainTextEdit(this);
    MemoLog->setObjectName(QStringLiteral("MemoLog"));
    MemoLog->setReadOnly(true);
    QFont fixed(QStringLiteral("Courier New"));
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setFixedPitch(true);
    MemoLog->setFont(fixed);
    MemoLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MemoLog->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setAutoDefault(false);
    Button1 = new QPushButton(QStringLiteral("Clear"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MemoLog, 1);
    layout->addLayout(buttons);

    connect(btnClose, &QPushButton::clicked, this, &TfmAutoDetectLog::btnCloseClick);
    connect(Button1, &QPushButton::clicked, this, &TfmAutoDetectLog::Button1Click);
}

void TfmAutoDetectLog::AddLine(const QString& Line) {
    // One paragraph appended: the text is never rebuilt, so a long log stays cheap per line.
    MemoLog->appendPlainText(Line);
}

void TfmAutoDetectLog::btnCloseClick() {
    close();
}

void TfmAutoDetectLog::Button1Click() {
    MemoLog->clear();
}
