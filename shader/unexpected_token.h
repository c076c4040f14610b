// ReportUnexpectedToken: the syntax-error message shared by the preprocessor
// (number 1500) and the assembler (number 2000), e.g.
//   a.vsh(3): error X2000: syntax error : unexpected token ','
#pragma once

#include <cstdint>

#include "shader/message_log.h"
#include "shader/token_record.h"

HRESULT ReportUnexpectedToken(MessageLog* log, std::uint32_t number, const TokenRecord& token);
