/*
 * Asks the graphics backend for its launcher on every call.
 */
#include "platform/AddressLauncher.h"

#include "platform/Graphics.h"

namespace kesto {

IAddressLauncher& AddressLauncher() { return GraphicsBackend().AddressLauncher(); }

}  // namespace kesto
