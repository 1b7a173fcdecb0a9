#pragma once

// Typing into the real widgets the way a user does, for tests that answer dialogs with keys.

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace testsupport {

// Key presses for every character of text (QTest::keyClicks takes Latin-1 only).
inline void typeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Types text into the dialog's focused edit and presses Enter. The file dialogs' completion list
// opens over the edit when the folder has been read, which may be after the typing; it is closed
// before each Enter, so that Enter reaches the dialog.
inline void typeAndEnter(QWidget* dialog, const QString& text) {
    QWidget* input = dialog->focusWidget() ? dialog->focusWidget() : dialog;
    auto* edit = qobject_cast<QLineEdit*>(input);
    for (int attempt = 0; attempt < 5 && dialog->isVisible(); ++attempt) {
        QTest::qWait(attempt * 100);
        if (QWidget* popup = QApplication::activePopupWidget())
            QTest::keyClick(popup, Qt::Key_Escape);
        if (attempt == 0 || (edit && edit->text() != text)) {
            if (edit)
                edit->selectAll();
            typeText(input, text);
            if (QWidget* popup = QApplication::activePopupWidget())
                QTest::keyClick(popup, Qt::Key_Escape);
        }
        if (!edit || edit->text() == text)
            QTest::keyClick(input, Qt::Key_Return);
    }
}

} // namespace testsupport
