/*
 * Collects the lines passed to AddLine in a pending list and moves them into a read-only,
 * unwrapped, fixed-pitch text area in batches. While the window is visible, a line added with no
 * flush waiting starts a zero-interval single-shot timer, so every line added before events are
 * next handled goes in with one append. While the window is hidden, lines wait until showEvent
 * flushes them. Clear drops both the pending lines and the shown ones.
 */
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
    // Without auto-default, a focused button does not become the default, so Enter presses neither
    // Clear nor Close.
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
    m_showPending.setSingleShot(true);
    m_showPending.setInterval(0);
    connect(&m_showPending, &QTimer::timeout, this, &TfmAutoDetectLog::showPendingLines);
}

void TfmAutoDetectLog::AddLine(const QString& Line) {
    m_pending.append(Line);
    // A timer already running will pick up this line too. A hidden window starts no timer and
    // relies on showEvent instead.
    if (isVisible() && !m_showPending.isActive())
        m_showPending.start();
}

void TfmAutoDetectLog::showEvent(QShowEvent* event) {
    // Flushes before the base showEvent, so the text is already in place when the window first
    // paints.
    showPendingLines();
    QDialog::showEvent(event);
}

void TfmAutoDetectLog::showPendingLines() {
    if (m_pending.isEmpty())
        return;
    // Paragraphs appended: the text is never rebuilt, so a long log stays cheap.
    MemoLog->appendPlainText(m_pending.join(QLatin1Char('\n')));
    m_pending.clear();
}

void TfmAutoDetectLog::btnCloseClick() {
    close();
}

void TfmAutoDetectLog::Button1Click() {
    // Pending lines are dropped too, so lines that were never shown do not appear after a clear.
    m_pending.clear();
    MemoLog->clear();
}
