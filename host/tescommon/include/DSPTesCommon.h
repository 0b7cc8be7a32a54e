// The block helper library DSPTesCommon: everything a block build calls beside the record
// operations.
#pragma once

#include "tescommon/enums.h"
#include "tescommon/messages.h"
#include "tescommon/memory.h"
#include "tescommon/params.h"
#include "tescommon/registration.h"
#include "tescommon/port_predicates.h"
#include "tescommon/data_types.h"
#include "tescommon/run_time_params.h"
#include "tescommon/event_port.h"
#include "tescommon/code_generation.h"
#include "tescommon/record_in_call.h"
