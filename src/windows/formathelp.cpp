/*
 * Builds the format-code reference dialog. The left column is a grid of code, purpose and example
 * labels, one row per entry of FormatCodeReferences. The right column holds a wrapped numbering
 * explanation, and a bottom row holds a tip and a Close button. The constructor builds the whole
 * layout, then calls FormCreate, which prefixes the title and applies the theme, and sets the
 * fixed size last. ApplyTheme reads the main window's DarkTheme flag and recolours the code
 * labels, the tip and the button, so it needs all of them to exist already.
 */
#include "windows/formathelp.h"

#include "app/mainwindow.h"
#include "engine/infotexts.h"
#include "services/styledcontrols.h"
#include "services/theme.h"
#include "windows/showwindow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QLabel* textLabel(QWidget* parent, const QString& name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    // Plain text, so a code or example containing characters such as '<' or '&' is shown as typed
    // instead of being read as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* heading(QWidget* parent, const char* name, const QString& text) {
    // Only the weight changes: the bold font is a copy of the label's current font, so family and
    // size stay as inherited.
    QLabel* label = textLabel(parent, QLatin1String(name), text);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

} // namespace

TfmFormatHelp::TfmFormatHelp(TfmTLMR& mainWindow, QWidget* parent) : QDialog(parent), fmTLMR(mainWindow) {
    setObjectName(QStringLiteral("fmFormatHelp"));
    setWindowTitle(QStringLiteral("Filename Format Help"));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);

    auto* pnCodes = new QWidget(this);
    pnCodes->setObjectName(QStringLiteral("pnCodes"));
    auto* codes = new QGridLayout(pnCodes);
    codes->setContentsMargins(0, 0, 0, 0);
    codes->setHorizontalSpacing(14);
    codes->setVerticalSpacing(4);
    int row = 0;
    // Each reference gives one grid row whose object names come from its id, e.g. id "x" gives
    // "lblRef_x", "lblRef_x_Purpose" and "lblRef_x_Example"; only the code label goes into
    // CodeLabels, so ApplyTheme colours just the first column.
    for (const FormatCodeReference& ref : FormatCodeReferences) {
        const QString name = QStringLiteral("lblRef_") + QLatin1String(ref.id);
        QLabel* code = textLabel(pnCodes, name, QString::fromUtf8(ref.code));
        CodeLabels << code;
        codes->addWidget(code, row, 0);
        codes->addWidget(
            textLabel(pnCodes, name + QStringLiteral("_Purpose"), QString::fromUtf8(ref.purpose)), row, 1);
        codes->addWidget(
            textLabel(pnCodes, name + QStringLiteral("_Example"), QString::fromUtf8(ref.example)), row, 2);
        ++row;
    }
    lblCodeReference = heading(this, "lblCodeReference", QStringLiteral("Reference Available Codes:"));
    lblAboutNumbering = heading(this, "lblAboutNumbering", QStringLiteral("About Codes and Numbering:"));
    lblNumberingExplained =
        textLabel(this, QStringLiteral("lblNumberingExplained"), NumberingExplainedText());
    lblNumberingExplained->setWordWrap(true);
    lblNumberingExplained->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    labelTip = textLabel(this, QStringLiteral("labelTip"),
                         QStringLiteral("Tip: You can leave this window open while editing"));
    btnClose = new TBCButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnClose, &QPushButton::clicked, this, &TfmFormatHelp::btnCloseClick);

    auto* left = new QVBoxLayout;
    left->addWidget(lblCodeReference);
    left->addWidget(pnCodes);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(lblAboutNumbering);
    // Stretch factor 1 lets the wrapped explanation take the right column's spare height.
    right->addWidget(lblNumberingExplained, 1);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addSpacing(20);
    // The right column gets stretch 1, so extra width goes to the explanation while the code grid
    // keeps its natural width.
    columns->addLayout(right, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(labelTip);
    bottom->addStretch(1);
    bottom->addWidget(btnClose);
    auto* main = new QVBoxLayout(this);
    main->addLayout(columns, 1);
    main->addLayout(bottom);
    // Runs after the layout is built because ApplyTheme touches CodeLabels, labelTip and btnClose.
    FormCreate();
    // Not resizable; larger than designed where the font in use needs more room.
    setFixedSize(SizeForContents(*this, QSize(1299, 602)));
}

void TfmFormatHelp::FormCreate() {
    // Prepends to the title set in the constructor, giving "Tallowmere - Filename Format Help".
    setWindowTitle(QStringLiteral("Tallowmere - ") + windowTitle());
    ApplyTheme();
}

void TfmFormatHelp::ApplyTheme() {
    SetThemeColors(fmTLMR.DarkTheme);
    // The accent is lightened by 35 on a dark theme and darkened by 35 on a light one.
    const QColor codeColor = fmTLMR.DarkTheme ? LightenColor(AccentColor, 35) : DarkenColor(AccentColor, 35);
    // A copy, so appending labelTip leaves CodeLabels holding only the code labels.
    QList<QLabel*> coloured = CodeLabels;
    coloured << labelTip;
    for (QLabel* label : coloured) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, codeColor);
        label->setPalette(p);
    }
    StyleButton(*btnClose, fmTLMR.DarkTheme);
}

void TfmFormatHelp::btnCloseClick() {
    close();
}
