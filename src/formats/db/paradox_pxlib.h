#pragma once
// What the Paradox code takes from pxlib: documents for creating table and
// index headers, and the block cipher of protected tables. Errors are
// recorded, never printed, never fatal.
extern "C" {
#include <paradox.h>  // pxlib declares no C linkage itself

// Block ciphers of protected tables: exported by libpx but not declared in its
// header. The build checks for them when it is configured.
void px_encrypt_db_block(unsigned char* src, unsigned char* dest, unsigned long encryption,
                         unsigned long blocksize, unsigned long blockno);
void px_decrypt_db_block(unsigned char* src, unsigned char* dest, unsigned long encryption,
                         unsigned long blocksize, unsigned long blockno);
}

#include <string>

namespace lestra::formats::db::paradox {

pxdoc_t* newPxDoc();
// The last error pxlib reported on this thread.
const std::string& pxLastError();
void clearPxLastError();

}  // namespace lestra::formats::db::paradox
