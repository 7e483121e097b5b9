#pragma once

class BinaryReader;

namespace Map {

// A string of a kind's own record fields: one unsigned length byte n, then, when n is above 0, n
// characters and a zero byte. The whole string is consumed whatever its length; out keeps the
// first capacity - 1 characters (the cut is logged). A length running past the end of the stream
// fails the reader and leaves out empty. False once the reader has failed.
bool ReadByteLengthString(BinaryReader& in, char* out, int capacity);

} // namespace Map
