# The WebAssembly build with emscripten, for the web page (web/):
#   emcmake cmake -S . -B build-web/wasm -DRURA_GTEST_SOURCE=/usr/src/googletest \
#     "-DCMAKE_CROSSCOMPILING_EMULATOR=node;--no-experimental-fetch"
# (emscripten 3.1.6 loads its .wasm through fetch() when the JavaScript
# engine has one, and node's does not read local paths: node runs the
# tests with fetch turned off.)
#
# rura-vUv becomes a module factory, createRura(), that the page's worker
# instantiates once per run: the record goes into the module's in-memory
# file system, the three console answers into its standard input, and
# main() runs exactly as on the console. The results are read back from
# the in-memory files; a run diagnostic ends the run with status 2.
target_link_options(rura-vUv PRIVATE
  -sMODULARIZE=1 -sEXPORT_NAME=createRura -sINVOKE_RUN=0 -sEXIT_RUNTIME=1
  -sFORCE_FILESYSTEM=1 "-sEXPORTED_RUNTIME_METHODS=['FS','ENV','callMain']"
  -sENVIRONMENT=web,worker,node)

# rura-import the same way, as createRuraImport(): the page's worker puts the
# chosen files into its in-memory file system and runs it with the command
# line the console user would type; the record it writes there goes on to
# rura-vUv.
target_link_options(rura-import PRIVATE
  -sMODULARIZE=1 -sEXPORT_NAME=createRuraImport -sINVOKE_RUN=0 -sEXIT_RUNTIME=1
  -sFORCE_FILESYSTEM=1 -sALLOW_MEMORY_GROWTH=1 "-sEXPORTED_RUNTIME_METHODS=['FS','callMain']"
  -sENVIRONMENT=web,worker,node)

# rura-spectra the same way, as createRuraSpectra(): the page's spectra mode
# puts the chosen files into its in-memory file system and runs it with the
# command line the console user would type; the CSV and JSON it writes there
# are the page's downloads, byte for byte.
target_link_options(rura-spectra PRIVATE
  -sMODULARIZE=1 -sEXPORT_NAME=createRuraSpectra -sINVOKE_RUN=0 -sEXIT_RUNTIME=1
  -sFORCE_FILESYSTEM=1 -sALLOW_MEMORY_GROWTH=1 "-sEXPORTED_RUNTIME_METHODS=['FS','callMain']"
  -sENVIRONMENT=web,worker,node)

# The tests and the timing program run under node on the real file system,
# so that they create and read their files as they do natively.
foreach(program IN ITEMS unit_tests sweep_timing)
  if(TARGET ${program})
    target_link_options(${program} PRIVATE -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
  endif()
endforeach()
# A run diagnostic is thrown through the library and caught in main() (and
# in the tests): emscripten turns exception catching off unless asked.
target_compile_options(rura PUBLIC -fexceptions)
foreach(program IN ITEMS rura-vUv unit_tests)
  if(TARGET ${program})
    target_link_options(${program} PRIVATE -fexceptions -sDISABLE_EXCEPTION_CATCHING=0)
  endif()
endforeach()
