# The scrambler's two 8-byte key tables are a build setting shared with the server: pass the
# server's values as 16 hex digits each (-DCHESS_NET_DECRYPT_KEY=...). They end up in a generated
# header in the build folder, never in the sources, and are never printed.
set(CHESS_NET_ENCRYPT_KEY "3A5F0C91E7246DB8" CACHE STRING "Outbound scrambler key table, 16 hex digits")
set(CHESS_NET_DECRYPT_KEY "3A5F0C91E7246DB8" CACHE STRING "Inbound scrambler key table (the server's), 16 hex digits")
mark_as_advanced(CHESS_NET_ENCRYPT_KEY CHESS_NET_DECRYPT_KEY)

# VAR: the bytes of the setting SETTING's key, for the generated header.
function(chess_scramble_key_bytes VAR SETTING)
  set(HEX "${${SETTING}}")
  string(LENGTH "${HEX}" len)
  if(NOT HEX MATCHES "^[0-9A-Fa-f]+$" OR NOT len EQUAL 16)
    message(FATAL_ERROR "${SETTING}: a scrambler key must be 16 hex digits (-D${SETTING}=<16 hex digits>)")
  endif()
  set(out "")
  foreach(i RANGE 0 14 2)
    string(SUBSTRING "${HEX}" ${i} 2 byte)
    string(APPEND out "0x${byte}, ")
  endforeach()
  set(${VAR} "${out}" PARENT_SCOPE)
endfunction()

# The defaults are placeholders for tests: a release build must be given the server's tables.
if(CMAKE_BUILD_TYPE STREQUAL "Release" AND (CHESS_NET_ENCRYPT_KEY STREQUAL "3A5F0C91E7246DB8" OR
                                           CHESS_NET_DECRYPT_KEY STREQUAL "3A5F0C91E7246DB8"))
  message(FATAL_ERROR "A release build needs the server's scrambler key tables: pass "
                      "-DCHESS_NET_ENCRYPT_KEY=<16 hex digits> and -DCHESS_NET_DECRYPT_KEY=<16 hex digits>")
endif()
chess_scramble_key_bytes(CHESS_NET_ENCRYPT_KEY_BYTES CHESS_NET_ENCRYPT_KEY)
chess_scramble_key_bytes(CHESS_NET_DECRYPT_KEY_BYTES CHESS_NET_DECRYPT_KEY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/scramble_keys.h.in ${PROJECT_BINARY_DIR}/src/net/transport/scramble_keys.h @ONLY)
