#pragma once

// The whole job from the window: the program windows on a temporary data folder, every provider
// address on one fake server, and a script that answers the modal dialogs the job opens through the
// dialogs themselves, with keys.

#include "support/dialogkeys.h"
#include "support/fakehttpserver.h"

#include <QApplication>
#include <QBuffer>
#include <QCryptographicHash>
#include <QDialog>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>

namespace jobfixture {

// Every file below root (relative path -> size and digest), hidden ones included.
inline QMap<QString, QByteArray> snapshot(const QString& root) {
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        QByteArray digest = "unreadable";
        if (f.open(QIODevice::ReadOnly))
            digest = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex();
        files.insert(QDir(root).relativeFilePath(path), digest);
    }
    return files;
}

inline QByteArray jpeg(Qt::GlobalColor color) {
    QImage image(16, 9, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

inline testsupport::FakeReply image(const QByteArray& bytes) {
    return testsupport::FakeReply::text(200, bytes, "image/jpeg");
}

// Answers the modal dialogs in the order they open, one step each, and records their titles. A
// dialog with no step left, or still open long after its answer, is rejected and noted, so that a
// failing job ends instead of hanging.
class ModalScript {
public:
    using Answer = std::function<void(QWidget*)>;

    ModalScript() {
        QObject::connect(&m_poll, &QTimer::timeout, [this] { poll(); });
        m_poll.start(25);
    }

    void expect(const Answer& answer) { m_steps.append(answer); }
    void enter() {
        expect([](QWidget* d) { QTest::keyClick(d, Qt::Key_Return); });
    }
    void type(const QString& text) {
        expect([text](QWidget* d) { testsupport::typeAndEnter(d, text); });
    }

    QStringList titles;   // of the answered dialogs
    QStringList problems; // dialogs without a step, dialogs that stayed open
    int pending() const { return int(m_steps.size()); }

private:
    void poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (m_answered == modal && modal->isVisible()) {
            if (m_since.elapsed() > 5000) {
                problems << QStringLiteral("stayed open: ") + modal->windowTitle();
                if (auto* d = qobject_cast<QDialog*>(modal))
                    d->reject();
            }
            return;
        }
        m_answered = modal;
        m_since.start();
        titles << modal->windowTitle();
        if (m_steps.isEmpty()) {
            problems << QStringLiteral("unexpected: ") + modal->windowTitle();
            if (auto* d = qobject_cast<QDialog*>(modal))
                d->reject();
            return;
        }
        m_steps.takeFirst()(modal);
    }

    QTimer m_poll;
    QList<Answer> m_steps;
    QPointer<QWidget> m_answered;
    QElapsedTimer m_since;
};

} // namespace jobfixture
