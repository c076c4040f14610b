// The Win32 subset the program calls, in one include.
#pragma once

#include "platform/files.h"
#include "platform/full_path.h"
#include "platform/icons.h"
#include "platform/kernel_object.h"
#include "platform/last_error.h"
#include "platform/message_box.h"
#include "platform/modules.h"
#include "platform/registry.h"
#include "platform/system_info.h"
#include "platform/win32_types.h"
#include "platform/windows.h"
