/* Loads KVO_TargetCalc by path, as an outside program would, and calls its exports by name. */
#include <dlfcn.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>

/* Local copy of the header's 24-byte audiogram layout, so this caller depends only on the exported
   names. */
typedef struct {
  int16_t element[11];
  int16_t speechUCL;
} Audiogram;

typedef struct {
  float tar50[11];
  float tar80[11];
  int16_t MPO;
  int16_t ResGain;
} Target;

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s <library>\n", argv[0]);
    return 2;
  }
  void* lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    fprintf(stderr, "dlopen: %s\n", dlerror());
    return 1;
  }
  /* Each dlsym result is cast to the export's signature; a null result means that name is not
     exported. */
  int16_t (*set_aud)(const Audiogram*) = (int16_t(*)(const Audiogram*))dlsym(lib, "Set_Aud_Data");
  int16_t (*calc)(Target*) = (int16_t(*)(Target*))dlsym(lib, "Calculate_Target");
  int16_t (*reserve)(int16_t) = (int16_t(*)(int16_t))dlsym(lib, "Set_Reserve_Gain");
  if (!set_aud || !calc || !reserve) {
    fprintf(stderr, "missing export\n");
    return 1;
  }
  Audiogram a;
  /* Eleven 40 dB HL points with UCL 0 give tar50[0] of -1.6, a 5.4375 dB gap to tar80, and an MPO
     of 92. */
  for (int i = 0; i < 11; ++i) a.element[i] = 40;
  a.speechUCL = 0;
  Target t;
  int fails = 0;
  if (set_aud(&a) != 0) ++fails;
  /* Reserve 30 is accepted, yet ResGain is still expected to be 10. */
  if (reserve(30) != 0) ++fails;
  if (calc(&t) != 0) ++fails;
  if (fabsf(t.tar50[0] - (-1.6f)) > 1e-5f) ++fails;
  if (fabsf(t.tar50[0] - t.tar80[0] - 5.4375f) > 1e-4f) ++fails;
  if (t.MPO != 92 || t.ResGain != 10) ++fails;
  /* 121 is above the accepted maximum of 120, so result code 1 is expected. */
  a.element[0] = 121;
  if (set_aud(&a) != 1) ++fails;
  dlclose(lib);
  if (fails) fprintf(stderr, "%d checks failed\n", fails);
  return fails ? 1 : 0;
}
