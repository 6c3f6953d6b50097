#pragma once
// Functions of a library opened at run time (dlopen) rather than linked, so that it is
// mapped only once a feature first needs it.
#include <dlfcn.h>

namespace tw {

// Points `function` at the symbol `name` of `library` (a dlopen handle); false, with
// `function` null, when the library has no such symbol.
template <typename Function>
bool FindFunction(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(::dlsym(library, name));
  return function != nullptr;
}

}  // namespace tw
