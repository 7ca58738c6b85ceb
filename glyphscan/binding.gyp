# The package's own build of the addon (run by its install step, install/build.js); the
# repository's CMake build compiles the same sources with the same settings.
{
  'targets': [{
    'target_name': 'glyphscan',
    'sources': ['<!@(node install/build_inputs.js sources)'],
    # "common/..." includes resolve to the bundled copy of the repository's common/ folder.
    'include_dirs': ['.', 'bundled'],
    'defines': [
      'NAPI_VERSION=8',
      'GLYPHSCAN_MODEL_DIRECTORY="<!(node install/build_inputs.js model-directory)"',
    ],
    # Node's defaults turn off exceptions and RTTI and pick C++17; the module needs all three.
    'cflags!': ['-fno-exceptions'],
    'cflags_cc!': ['-fno-exceptions', '-fno-rtti', '-std=gnu++17'],
    'cflags_cc': ['-std=c++20', '-fexceptions', '-fvisibility=hidden',
                  '-fvisibility-inlines-hidden', '-fopenmp',
                  '<!@(pkg-config --cflags tesseract lept)'],
    'ldflags': ['-fopenmp'],
    'libraries': ['<!@(pkg-config --libs tesseract lept)', '-lz'],
  }],
}
