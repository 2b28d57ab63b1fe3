/*
 * Gets the printer from the graphics backend at each call.
 */
#include "platform/Printer.h"

namespace kesto {

IPrinter& Printer() { return GraphicsBackend().Printer(); }

}  // namespace kesto
