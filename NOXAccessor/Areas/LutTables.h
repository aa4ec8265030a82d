#pragma once
// The look-up tables of a channel's LUT text: 8 hexadecimal digits per
// entry, digits 1-2 red, 3-4 green, 5-6 blue, 7-8 unused.
#include <string>

// The LUT text of one channel's LUT XML as AC_GetLutXMLforChannelId cuts
// it out (32-bit length, XML, NUL; xmlSize = length + 4): the text of its
// first "lut:data" element, empty when there is none. False when the XML
// does not parse.
bool ReadLutText(const unsigned char* xml, int xmlSize, std::string& text);
// Number of whole entries in the text.
int LutEntryCount(const std::string& text);
// Fills red, green and blue with the first count entries (count at most
// LutEntryCount). False, tables partly filled, when one of the colour
// digits is no hexadecimal digit.
bool DecodeLutTables(const std::string& text, int count, int* red, int* green, int* blue);
