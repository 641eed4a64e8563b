// DataFile's mapping between global variables and the sections of its INI
// text: "name" for the variable, "name.member" and "name.index" for what an
// object or array holds, each with a `type` and (for scalars) a `value` key.
#pragma once

#include "script/host/data_file_format.h"
#include "script/vm/context.h"

#include <string_view>

namespace zelph {

// Writes the global variable `name` (ANSI text) into the document, replacing
// every section it had there before. Nothing is written (and nothing removed)
// for a name the file cannot hold or a value of a type that is not saved.
void SaveGlobal(Context* ctx, IniDocument& doc, std::string_view name);
// Sets the variables and members the document's sections name, in file order.
void LoadGlobals(Context* ctx, const IniDocument& doc);

} // namespace zelph
