# Fails when a file of src/Platform includes a header of a folder that is not below its own in
# the order of layers (docs/architecture.md, "Platform's layers").
#   cmake -DPLATFORM=<src/Platform> -P CheckPlatformLayers.cmake
# Folders on one line are one layer: they may include each other. Every folder of src/Platform
# must have its place.
cmake_minimum_required(VERSION 3.25)

set(_layers
    "Window"
    "Host"
    "Gles"
    "UI XR"
    "Media"
    "Rendering Models"
    "Animation Calibration Content Input Physics Qr AprilTag Video"
    "Serialization"
    "Net"
    "Services"
    "Core Events Routines"
    "Log Math Time")

# Includes allowed against the order, each with the reason it still stands:
# - a type registers in its own file, and Core's operations are looked up in the registry.
set(_exceptions
    "Core/Component.cpp -> Serialization"
    "Core/Node.cpp -> Serialization"
    "Core/Operations.cpp -> Serialization")

if(NOT PLATFORM)
    message(FATAL_ERROR "usage: cmake -DPLATFORM=<src/Platform> -P CheckPlatformLayers.cmake")
endif()

# The layer of each folder: 0 at the bottom.
list(LENGTH _layers _count)
set(_level 0)
math(EXPR _top "${_count} - 1")
foreach(_index RANGE ${_top} 0 -1)
    list(GET _layers ${_index} _line)
    string(REPLACE " " ";" _folders "${_line}")
    foreach(_folder ${_folders})
        set(_layer_${_folder} ${_level})
    endforeach()
    math(EXPR _level "${_level} + 1")
endforeach()

set(_problems "")
file(GLOB _present LIST_DIRECTORIES true RELATIVE ${PLATFORM} ${PLATFORM}/*)
foreach(_folder ${_present})
    if(IS_DIRECTORY ${PLATFORM}/${_folder} AND NOT DEFINED _layer_${_folder})
        string(APPEND _problems "  ${_folder}/ has no place in the order of layers\n")
    endif()
endforeach()

file(GLOB_RECURSE _files RELATIVE ${PLATFORM} ${PLATFORM}/*.h ${PLATFORM}/*.cpp)
foreach(_file ${_files})
    string(REGEX MATCH "^[^/]+" _own "${_file}")
    if(NOT DEFINED _layer_${_own})
        continue()
    endif()
    set(_allowed "")
    foreach(_exception ${_exceptions})
        if(_exception MATCHES "^${_file} -> (.*)$")
            string(REPLACE " " ";" _allowed "${CMAKE_MATCH_1}")
        endif()
    endforeach()
    file(STRINGS ${PLATFORM}/${_file} _includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"Platform/")
    foreach(_include ${_includes})
        string(REGEX MATCH "\"Platform/([^/]+)/" _match "${_include}")
        set(_other "${CMAKE_MATCH_1}")
        if(_other STREQUAL _own OR _other IN_LIST _allowed)
            continue()
        endif()
        if(NOT DEFINED _layer_${_other})
            string(APPEND _problems "  ${_file} includes ${_other}/, which has no place in the order\n")
        elseif(_layer_${_other} GREATER _layer_${_own})
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*" "" _header "${_include}")
            string(APPEND _problems "  ${_file} (${_own}) includes ${_header}, a layer above it\n")
        endif()
    endforeach()
endforeach()

if(_problems)
    message(FATAL_ERROR "Platform's folders include against their order of layers:\n${_problems}")
endif()
message(STATUS "Platform's folders include only the layers below them")
