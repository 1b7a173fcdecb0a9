#pragma once

#include <QLabel>

// A one-line plain-text label that asks its layout for the room of its whole text and, when it gets
// less, shows the text cut with "…" and the whole of it as its hint.
class TElideLabel : public QLabel {
    Q_OBJECT
public:
    explicit TElideLabel(QWidget* parent = nullptr);

    // Hides QLabel::setText: the text given is kept whole; text() returns what is shown.
    void setText(const QString& text);
    QString fullText() const { return m_full; }
    // A text of the usual length, shown whole before the row's other labels give way.
    void setUsualText(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fit();

    QString m_full;
    QString m_usual;
};
