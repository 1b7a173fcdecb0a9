#pragma once

// Answering the modal dialog a window opens while a test drives it.

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

#include <functional>

namespace testsupport {

// While it lives, calls answer with the first modal dialog that opens; a dialog still open some seconds
// after the answer is rejected, so that the test fails instead of hanging. The polling ends with the object,
// so the answer may keep references to the test's locals.
class ModalAnswer {
public:
    explicit ModalAnswer(std::function<void(QWidget*)> answer, int stuckAfterMs = 15000)
        : m_answer(std::move(answer)) {
        m_started.start();
        QObject::connect(&m_poll, &QTimer::timeout, [this, stuckAfterMs] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && answered == 0) {
                ++answered;
                // Stuck counts from the answer: a busy machine may be slow to show the dialog.
                m_started.restart();
                m_answer(modal);
            } else if (modal && m_started.elapsed() > stuckAfterMs) {
                stuck = true;
                static_cast<QDialog*>(modal)->reject();
            } else if (!modal && answered > 0) {
                m_poll.stop();
            }
        });
        m_poll.start(20);
    }
    ModalAnswer(const ModalAnswer&) = delete;
    ModalAnswer& operator=(const ModalAnswer&) = delete;

    int answered = 0;
    bool stuck = false;

private:
    std::function<void(QWidget*)> m_answer;
    QElapsedTimer m_started;
    QTimer m_poll;
};

} // namespace testsupport
