/* Records each call and return of the instrumented code while recording
 * is on, and writes them at exit: "E function" and "X function", one a
 * line, addresses in hex. */
#include <stdio.h>
#include <stdlib.h>

#define MOST (1 << 22)

static void* functions[MOST];
static char kinds[MOST];
static long count;
static int on;

__attribute__((no_instrument_function)) void walks_record(int recording) { on = recording; }

__attribute__((no_instrument_function)) void walks_write(const char* path) {
  FILE* out = fopen(path, "w");
  if (out == NULL) return;
  for (long i = 0; i < count && i < MOST; ++i) fprintf(out, "%c %p\n", kinds[i], functions[i]);
  if (count > MOST) fprintf(out, "overflow\n");
  fclose(out);
}

__attribute__((no_instrument_function)) void __cyg_profile_func_enter(void* function, void* site) {
  (void)site;
  if (!on) return;
  if (count < MOST) functions[count] = function, kinds[count] = 'E';
  ++count;
}

__attribute__((no_instrument_function)) void __cyg_profile_func_exit(void* function, void* site) {
  (void)site;
  if (!on) return;
  if (count < MOST) functions[count] = function, kinds[count] = 'X';
  ++count;
}
