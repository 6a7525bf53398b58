// The page's build goes without the C++ runtime's demangler: its only caller there is the message
// for an exception nothing caught, which then names the type in its mangled form, and it is about
// 15 KB of the phone's compressed download. Defined here, the runtime's own is never linked in.
#include <cstddef>

extern "C" char* __cxa_demangle(const char* /*mangled*/, char* /*buffer*/, std::size_t* /*length*/, int* status) {
  if (status) *status = -2;  // "not a valid name under the C++ ABI mangling rules"
  return nullptr;
}
