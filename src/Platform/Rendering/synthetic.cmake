# Synthetic camera pictures of printed QR codes, with their ground truth.
target_sources(Platform PRIVATE
    Rendering/SyntheticQrPicture.cpp Rendering/SyntheticQrPicture.h)
# Tests render many pictures; keep the renderer optimised in debug builds as well.
set_source_files_properties(Rendering/SyntheticQrPicture.cpp PROPERTIES COMPILE_OPTIONS -O2)
