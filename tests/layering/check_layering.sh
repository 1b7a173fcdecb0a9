#!/usr/bin/env bash
# Checks the direction of calls between the layers from the dependencies ninja recorded at build time:
# the platform layer (but its widget files), the catalogue and the engine use no Qt Widgets header,
# the engine uses nothing of the windows, and the catalogue nothing of the engine.
# Usage: check_layering.sh <build folder> <source root>
set -euo pipefail
build=$1
src=$(cd "$2" && pwd)/src
cd "$build"

widget_files='/src/services/(notifyform|styledcontrols|themecontrols|notify|folderdialog|dialogcancel)\.cpp\.o$|tallowmere_services_autogen/'

ninja -t deps | awk -v src="$src" -v widgetfiles="$widget_files" '
    /^[^ \t].*: #deps/ {
        obj = $1; sub(/:$/, "", obj)
        layer = ""
        if (obj ~ /tallowmere_services\.dir\// && obj !~ widgetfiles) layer = "services"
        else if (obj ~ /tallowmere_catalogue\.dir\//) layer = "catalogue"
        else if (obj ~ /tallowmere_engine\.dir\//) layer = "engine"
        if (layer != "") seen[layer]++
        next
    }
    /^[ \t]+/ {
        if (layer == "") next
        dep = $1
        bad = ""
        if (dep ~ /\/QtWidgets\//) bad = "a Qt Widgets header"
        else if (layer == "engine" && (index(dep, src "/app/") == 1 || index(dep, src "/windows/") == 1)) bad = "a window header"
        else if (layer == "catalogue" && index(dep, src "/engine/") == 1) bad = "an engine header"
        if (bad != "") { printf "%s (%s) depends on %s: %s\n", obj, layer, bad, dep; failed = 1 }
    }
    END {
        if (!seen["services"] || !seen["catalogue"] || !seen["engine"]) {
            print "no dependencies recorded for the services, catalogue or engine objects (build with Ninja first)"
            exit 1
        }
        exit failed
    }'
echo "layering: ok"
