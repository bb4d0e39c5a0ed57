/*
 * Gives names to the numbers of the string table, so that code refers to texts, profile keys and
 * preset names by id. Each value must match its number in the table; the order of the names has no
 * effect.
 */
#pragma once
// Fendrel's own string table: texts addressed by number, compiled in from fendrel/res/strings.tsv.
// Immutable; any thread.

#include <string>

namespace corvane::fendrel {

// Message ids the program names in code.
enum FendrelTextId : int {
    // No id may be 0, because EepromTransfer and its callers use 0 for "no message". The numbers
    // 112, 159, 161 and 166 have no name here.
    kIdAboutMenu = 101,
    kIdCompany = 102,
    kIdSelectFilename = 103,
    kIdFileNotOpened = 104,
    kIdFileReadError = 105,
    kIdDriverNotOpened = 106,
    kIdDownloadFailed = 107,
    kIdDownloadSucceeded = 108,
    // The kIdPreset values serve as EepromPreset::nameId.
    kIdPresetErase = 109,
    kIdPresetVna1 = 110,
    kIdPresetUser = 111,
    // The section and the kIdKey texts are profile names, not messages; changing such a text makes
    // values saved under the old name unreachable.
    kIdSection = 113,
    kIdKeyVendAx = 114,
    kIdKeyDriver = 115,
    kIdStringReadFailed = 116,
    kIdStringIdentifier = 117,
    kIdCannotSave = 118,
    kIdHexNoEnd = 119,
    kIdHexAddressRange = 120,
    kIdHexNoColon = 121,
    kIdHexNoFile = 122,
    kIdEepromReadFailed = 123,
    kIdEepromWriteOk = 124,
    kIdEepromWriteFailed = 125,
    kIdTypedHexInvalid = 126,
    kIdDataToWrite = 127,
    kIdUserValueWarning = 128,
    kIdKeyConfigString = 129,
    kIdFoundVna = 130,
    kIdReadFailed = 131,
    kIdWriteFailed = 132,
    kIdWriteOk = 133,
    kIdNothingToWrite = 134,
    kIdMessageToWrite = 135,
    kIdInvalidHex = 136,
    kIdPresetHpib = 137,
    kIdPresetVna1_500 = 138,
    kIdPresetV5 = 139,
    kIdPresetV5_500 = 140,
    kIdKey9912 = 141,
    kIdKeyCyUsbIndex = 142,
    kIdKeyBrekGuid = 143,
    kIdKeyUseCyUsb = 144,
    kIdKeySupport9912 = 145,
    kIdPreset9912 = 146,
    kIdNotCorrect = 147,
    kIdNothingFound = 148,
    kIdPresetMsa = 149,
    kIdKeyInterfaceType = 150,
    kIdSetAttenuator = 151,
    kIdSetPortE = 152,
    kIdFoundHpib = 153,
    kIdKeyMsaGuid = 154,
    kIdFoundMsa = 155,
    kIdPresetMsaSlim = 156,
    kIdA9Explanation = 157,
    kIdPreset9912_2445 = 158,
    kIdFoundGeneric = 160,
    kIdEepromFileWriteError = 162,
    kIdEepromFileWriteDone = 163,
    // Shared by the typed-data and file verifications.
    kIdDataMatches = 164,
    kIdDataMismatch = 165,
    kIdKeySerial = 167,
    kIdSerialLength = 168,
    kIdHexBadRecord = 169,
    kIdHexTooManySegments = 170,
};

// The text of string `id`; "" for an unknown id. Never null.
const char* FendrelText(int id);

} // namespace corvane::fendrel
