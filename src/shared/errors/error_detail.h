#pragma once

// errorLogText lives with the other error texts.
#include "shared/errors/errors.h"
