/*
 * Each access looks at the installed pointer anew, so installing a library affects later calls but
 * not references already handed out.
 */
#include "ClientLibrary.h"
#include "ControlLibrary.h"

namespace kavro {

namespace {
ClientLibrary* g_client = nullptr;
ControlLibrary* g_controls = nullptr;
} // namespace

ClientLibrary& Client() { return g_client ? *g_client : DefaultClientLibrary(); }
void SetClientLibrary(ClientLibrary* library) { g_client = library; }

ControlLibrary& Controls() { return g_controls ? *g_controls : DefaultControlLibrary(); }
void SetControlLibrary(ControlLibrary* library) { g_controls = library; }

} // namespace kavro
