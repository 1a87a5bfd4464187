# Protected Paradox tables go through pxlib's block cipher, which libpx exports
# without declaring it in its header: a pxlib without it is refused here rather
# than at link time.
include(CheckCSourceCompiles)
set(CMAKE_REQUIRED_LIBRARIES ${PXLIB_LINK_LIBRARIES})
set(CMAKE_REQUIRED_INCLUDES ${PXLIB_INCLUDE_DIRS})
check_c_source_compiles("
void px_encrypt_db_block(unsigned char*, unsigned char*, unsigned long, unsigned long, unsigned long);
void px_decrypt_db_block(unsigned char*, unsigned char*, unsigned long, unsigned long, unsigned long);
int main(int argc, char** argv) {
  (void)argv;
  if (argc > 99) {
    px_encrypt_db_block(0, 0, 0, 0, 0);
    px_decrypt_db_block(0, 0, 0, 0, 0);
  }
  return 0;
}" LESTRA_PXLIB_BLOCK_CIPHER)
unset(CMAKE_REQUIRED_LIBRARIES)
unset(CMAKE_REQUIRED_INCLUDES)
if(NOT LESTRA_PXLIB_BLOCK_CIPHER)
  message(FATAL_ERROR "pxlib ${PXLIB_VERSION} does not export px_encrypt_db_block and "
    "px_decrypt_db_block; Lestra needs them for password-protected Paradox tables")
endif()
