#pragma once

// The case changes live with the services, where the catalogue reaches them too.
#include "services/asciicase.h"
