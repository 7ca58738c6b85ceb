/* The C interface of a translation engine in a shared library, for packs whose engine is not
 * built into glossbridge (a neural model's runtime, for instance). The library is installed
 * beside its pack in glossbridge's share folder and named by the pack's manifest
 * ("engine: plugin", "library: <file>"); glossbridge loads it when it chooses that pack.
 * Version 1. */
#ifndef GLOSSBRIDGE_ENGINE_PLUGIN_H
#define GLOSSBRIDGE_ENGINE_PLUGIN_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#define GLOSSBRIDGE_ENGINE_ABI_VERSION 1

typedef struct glossbridge_engine glossbridge_engine;

/* The interface version the library implements: GLOSSBRIDGE_ENGINE_ABI_VERSION. */
int glossbridge_engine_abi_version(void);

/* Loads the pack data at `data_path`; null when it cannot be used (missing, damaged). */
glossbridge_engine* glossbridge_engine_open(const char* data_path);

/* Translates `length` bytes of UTF-8; returns UTF-8 text the caller releases with
 * glossbridge_engine_free_text and sets `*out_length`, or returns null on failure. */
char* glossbridge_engine_translate(glossbridge_engine* engine, const char* text, size_t length,
                                   size_t* out_length);

void glossbridge_engine_free_text(char* text);
void glossbridge_engine_close(glossbridge_engine* engine);

#ifdef __cplusplus
}
#endif

#endif
