#pragma once

// The hints of the three status labels of the Selected Files panel. Window-free.

#include <QString>

enum class StatusLabel { AutoDetect, AutoSort, CodecDetect };

// What the label toggles, its state now ("AutoDetect is ON") and what the setting does.
QString StatusLabelHint(StatusLabel label, bool on);
