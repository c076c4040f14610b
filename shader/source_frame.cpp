/*
 * Closing a frame gives its text back to the handler that opened it, if any.
 */
#include "shader/source_frame.h"

SourceFrame::~SourceFrame() {
  if (handler != nullptr) handler->CloseInclude(handlerData);
}
