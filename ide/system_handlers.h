// The system's handler table: every handler name that a form binds is bound
// here, to its function or, until that function exists, to a placeholder.
#pragma once

namespace ux {

class HandlerTable;

void RegisterSystemHandlers(HandlerTable& table);

}  // namespace ux
