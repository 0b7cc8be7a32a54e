// The block instance record and its services: the record by role (tes_record.h), the record
// operations blocks call (tes_ops.h), the host service codes (tes_services.h) and the engine-side
// API (tes_engine.h).
#pragma once

#include "tes_types.h"
#include "tes_services.h"
#include "tes_record.h"
#include "tes_ops.h"
#include "tes_engine.h"
