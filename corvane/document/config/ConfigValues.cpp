/*
 * Routes each read and write to the configuration file when the object was built on one, otherwise
 * to the profile. The file holds every value as text, so integers, blocks and texts are converted
 * on the way, while the profile takes them directly. Doubles travel as text in both places. A read
 * function undoes what its write function did, so the two must change together.
 */
#include "corvane/document/config/ConfigValues.h"

#include "platform/base/Cfmt.h"
#include "platform/base/Cp1252.h"
#include "platform/profile/IniText.h"

namespace corvane {

namespace {

constexpr size_t kIntBufferChars = 128;
constexpr size_t kIntLongestValue = 125; // a longer value did not fit the buffer
constexpr size_t kTextBufferChars = 65533;

} // namespace

int32_t ConfigValues::ReadInt(std::string_view section, std::string_view key, int32_t defaultValue) const
{
    if (!m_file)
        return m_profile->GetInt(section, key, defaultValue);
    const std::string text = m_file->GetString(section, key, "", kIntBufferChars);
    // A value of 126 characters gives the default. A shorter text that starts with no number does
    // not: it converts to 0, as with atol.
    if (text.empty() || text.size() > kIntLongestValue)
        return defaultValue;
    return LenientInt32(text);
}

std::string ConfigValues::ReadText(std::string_view section, std::string_view key, std::string_view defaultValue) const
{
    if (!m_file)
        return m_profile->GetString(section, key, defaultValue);
    // Presence is tested apart from the text, so a key stored with an empty value gives an empty
    // text and not the default.
    if (!m_file->Get(section, key))
        return std::string(defaultValue);
    // Unescaping works on the 8-bit text and so comes before the conversion to UTF-8; WriteText
    // goes the opposite way.
    return cp1252ToUtf8(UnescapeText(m_file->GetString(section, key, "", kTextBufferChars)));
}

std::optional<double> ConfigValues::ReadDouble(std::string_view section, std::string_view key) const
{
    // With an empty default, a missing key and an empty value look alike here.
    const std::string text = ReadText(section, key, "");
    if (text.empty())
        return std::nullopt;
    return LenientDouble(text);
}

std::vector<uint8_t> ConfigValues::ReadBlock(std::string_view section, std::string_view key) const
{
    if (!m_file)
        return m_profile->GetBinary(section, key).value_or(std::vector<uint8_t>{});
    return ParseHexBlock(m_file->GetString(section, key, "", kTextBufferChars));
}

bool ConfigValues::Has(std::string_view section, std::string_view key) const
{
    return m_file ? m_file->Get(section, key).has_value() : m_profile->Has(section, key);
}

void ConfigValues::WriteInt(std::string_view section, std::string_view key, int32_t value)
{
    if (m_file)
        m_file->WriteString(section, key, cfmt("%d", value));
    else
        m_profile->WriteInt(section, key, value);
}

void ConfigValues::WriteText(std::string_view section, std::string_view key, std::string_view text)
{
    if (m_file)
        m_file->WriteString(section, key, EscapeText(utf8ToCp1252(text)));
    else
        m_profile->WriteString(section, key, text);
}

void ConfigValues::WriteDouble(std::string_view section, std::string_view key, double value)
{
    const std::string text = FormatIniDouble(value);
    if (m_file)
        m_file->WriteString(section, key, text);
    else
        m_profile->WriteString(section, key, text);
}

void ConfigValues::WriteBlock(std::string_view section, std::string_view key, const std::vector<uint8_t>& bytes)
{
    if (m_file)
        m_file->WriteString(section, key, FormatHexBlock(bytes.data(), bytes.size()));
    else
        m_profile->WriteBinary(section, key, bytes.data(), bytes.size());
}

} // namespace corvane
