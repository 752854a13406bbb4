// A client library that offers only a few functions: it shows that a missing
// function fails only the operations that need it. Built as zidedodo.dll into
// the folder of the test program that loads it, apart from the stand-in.
extern "C" {

int __stdcall FreePtr(void*) { return 0; }

int __stdcall CreateDbHandler(int* handle) {
  *handle = 4711;
  return 0;
}

int __stdcall FreeDbHandler(int handle) { return handle == 4711 ? 0 : 10014; }

// Rebuilds every index; the single-index form is not offered.
int __stdcall Reindex(int handle) { return handle == 4711 ? 0 : 10014; }

}  // extern "C"
