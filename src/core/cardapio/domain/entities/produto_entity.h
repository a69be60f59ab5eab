#pragma once

// The product is one record, kept beside its screen form so that both layers read the same members.
#include "backend/schema/structs/menu_structs.h"
