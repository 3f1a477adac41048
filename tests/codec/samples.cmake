# Sample inputs and the StormLib reference, shared by the codec's tests and benchmarks.
include_guard(GLOBAL)

add_library(codec_samples STATIC
  ${CMAKE_CURRENT_LIST_DIR}/chunked_streams.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sample_corpus.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stream_builder.cpp
)
export_include_folder(codec_samples tests/codec)
target_link_libraries(codec_samples PUBLIC codec)

find_library(STORMLIB_LIBRARY storm REQUIRED)
add_library(stormlib_reference STATIC ${CMAKE_CURRENT_LIST_DIR}/stormlib_reference.cpp)
export_include_folder(stormlib_reference tests/codec)
target_link_libraries(stormlib_reference PUBLIC codec ${STORMLIB_LIBRARY})
