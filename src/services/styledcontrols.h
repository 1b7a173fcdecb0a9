#pragma once

#include <QLabel>
#include <QPointF>
#include <QPushButton>

// A label painted with a vertical gradient, an outer border and an inner light border. Its caption
// is always plain text.
class GradientLabel : public QLabel {
    Q_OBJECT
public:
    explicit GradientLabel(QWidget* parent = nullptr);
    explicit GradientLabel(const QString& text, QWidget* parent = nullptr);

    QColor gradientStart;
    QColor gradientEnd;
    QColor borderColor;
    QColor borderLightColor;
    QColor fontColor;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Look of one state of a TBCButton. Gradient points are fractions of the button's size.
struct TBCButtonState {
    QColor gradientStart;
    QColor gradientEnd;
    QPointF gradientFrom{0, 0};
    QPointF gradientTo{0, 1};
    QColor borderColor;
    QColor fontColor;
};

// A push button painted from code in three states: normal, hover and pressed.
class TBCButton : public QPushButton {
    Q_OBJECT
public:
    enum State { Normal, Hover, Pressed };

    explicit TBCButton(QWidget* parent = nullptr);
    explicit TBCButton(const QString& text, QWidget* parent = nullptr);

    TBCButtonState stateNormal;
    TBCButtonState stateHover;
    TBCButtonState statePressed;
    int borderWidth = 1;
    QColor borderLightColor;
    int borderLightOpacity = 255;
    int borderLightWidth = 0;

    // The state the button paints now.
    State currentState() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
