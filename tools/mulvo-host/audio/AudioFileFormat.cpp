/*
 * Translates between the names and extensions users type and libsndfile's format numbers, and
 * decides which format the output gets. One table of containers drives the lookups, the checks on
 * encodings and the help text. A --format text is first parsed and checked, then resolved against
 * the input's format, which fills in whatever the request left open. Without a request the input's
 * own format is used if it can be written, and otherwise an error suggests a conversion.
 */
#include "audio/AudioFileFormat.h"

#include "base/ToolError.h"

#include <sndfile.h>

namespace zel::host
{
namespace
{
// One row per format that can be asked for. Rows may share a libsndfile container (Ogg) or an
// extension (.wav), so lookups depend on the other fields or on the order of the rows.
struct Container
{
    const char* option; // the name --format takes
    int sndfileContainer;
    int fixedEncoding; // the lossy codecs: the only encoding there is; 0 for PCM containers
    bool takesFloat;
    const char* name;
    const char* extension;
    const char* alsoAs = ""; // how else it is read and written, for --help
};

// In the order --help lists them.
const Container containers[] = {
    { "wav", SF_FORMAT_WAV, 0, true, "WAV", ".wav", " (also extensible)" },
    { "rf64", SF_FORMAT_RF64, 0, true, "RF64", ".wav" },
    { "w64", SF_FORMAT_W64, 0, true, "W64", ".w64" },
    { "aiff", SF_FORMAT_AIFF, 0, true, "AIFF", ".aiff" },
    { "flac", SF_FORMAT_FLAC, 0, false, "FLAC", ".flac" },
    { "ogg", SF_FORMAT_OGG, SF_FORMAT_VORBIS, false, "Ogg Vorbis", ".ogg" },
    { "opus", SF_FORMAT_OGG, SF_FORMAT_OPUS, false, "Ogg Opus", ".opus" },
    { "mp3", SF_FORMAT_MPEG, SF_FORMAT_MPEG_LAYER_III, false, "MP3", ".mp3" },
};

// A row without a fixed encoding matches whatever the encoding is, so an 8-bit WAV is found here
// although takesEncoding refuses it. For Ogg the encoding tells Vorbis from Opus; an Ogg file with
// another codec finds no row.
const Container* findContainer (int sndfileFormat)
{
    auto container = sndfileFormat & SF_FORMAT_TYPEMASK;
    const auto encoding = sndfileFormat & SF_FORMAT_SUBMASK;

    // Extensible WAV has no row of its own and shares WAV's; resolve puts the distinction back.
    if (container == SF_FORMAT_WAVEX)
        container = SF_FORMAT_WAV;

    for (const auto& c : containers)
        if (c.sndfileContainer == container && (c.fixedEncoding == 0 || c.fixedEncoding == encoding))
            return &c;

    return nullptr;
}

const Container* findContainer (const juce::String& option)
{
    for (const auto& c : containers)
        if (option == c.option)
            return &c;

    return nullptr;
}

// Returns 0 for a width that is not written, 8 bits included, which callers treat as no encoding.
int integerEncoding (int bits)
{
    switch (bits)
    {
        case 16: return SF_FORMAT_PCM_16;
        case 24: return SF_FORMAT_PCM_24;
        case 32: return SF_FORMAT_PCM_32;
        default: return 0;
    }
}

// The one rule on what may be written, used for requests, for inputs kept as they are and for
// generated files. 64-bit float falls through to false even where 32-bit float is taken.
bool takesEncoding (const Container& c, int encoding)
{
    if (c.fixedEncoding != 0)
        return encoding == c.fixedEncoding;

    if (encoding == SF_FORMAT_FLOAT)
        return c.takesFloat;

    // libsndfile writes FLAC in 16 and 24 bits only.
    return encoding == SF_FORMAT_PCM_16 || encoding == SF_FORMAT_PCM_24
        || (encoding == SF_FORMAT_PCM_32 && c.sndfileContainer != SF_FORMAT_FLAC);
}

/** How much a container can hold, which is how --help groups them. */
enum class Reach
{
    integerAndFloat,
    integerOnly,
    lossy
};

// The fixed encoding is tested first because the lossy rows also have takesFloat false and would
// otherwise pass for integer only.
Reach reachOf (const Container& c)
{
    return c.fixedEncoding != 0 ? Reach::lossy : c.takesFloat ? Reach::integerAndFloat
                                                              : Reach::integerOnly;
}

/** The containers of that reach, by the names --format takes or by their own as --help gives them. */
juce::StringArray containersThatReach (Reach reach, bool asOptions)
{
    juce::StringArray names;

    for (const auto& c : containers)
        if (reachOf (c) == reach)
            names.add (asOptions ? juce::String (c.option) : juce::String (c.name) + c.alsoAs);

    return names;
}

/** "a, b and c" (or "or c"). */
juce::String listed (const juce::StringArray& items, const juce::String& beforeLast)
{
    // With one item or none there is nothing to put beforeLast in front of. Otherwise beforeLast
    // brings its own spaces: ogg, opus, mp3 with " or " gives "ogg, opus or mp3".
    if (items.size() < 2)
        return items.joinIntoString ({});

    return items.joinIntoString (", ", 0, items.size() - 1) + beforeLast + items[items.size() - 1];
}

/** What libsndfile calls a container or an encoding, or the fallback when it names none. */
juce::String libsndfileName (int containerOrEncoding, const char* fallback)
{
    // libsndfile looks the name up from the format field alone, so no open file is needed. It
    // returns 0 on success.
    SF_FORMAT_INFO info {};
    info.format = containerOrEncoding;

    if (sf_command (nullptr, SFC_GET_FORMAT_INFO, &info, sizeof (info)) == 0 && info.name != nullptr)
        return info.name;

    return fallback;
}
} // namespace

int AudioFileFormat::getContainer() const noexcept { return format & SF_FORMAT_TYPEMASK; }
int AudioFileFormat::getEncoding() const noexcept { return format & SF_FORMAT_SUBMASK; }

juce::String AudioFileFormat::describeContainer() const
{
    // The whole format is passed, not just the container, because an Ogg container alone would
    // match neither Ogg row.
    if (const auto* c = findContainer (format))
        return c->name;

    return libsndfileName (getContainer(), "an unknown container");
}

juce::String AudioFileFormat::describeEncoding() const
{
    switch (getEncoding())
    {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8: return "8-bit integer";
        case SF_FORMAT_PCM_16: return "16-bit integer";
        case SF_FORMAT_PCM_24: return "24-bit integer";
        case SF_FORMAT_PCM_32: return "32-bit integer";
        case SF_FORMAT_FLOAT: return "32-bit float";
        case SF_FORMAT_DOUBLE: return "64-bit float";
        case SF_FORMAT_VORBIS: return "Vorbis";
        case SF_FORMAT_OPUS: return "Opus";
        case SF_FORMAT_MPEG_LAYER_I: return "MPEG layer I";
        case SF_FORMAT_MPEG_LAYER_II: return "MPEG layer II";
        case SF_FORMAT_MPEG_LAYER_III: return "MPEG layer III";
        default: break;
    }

    return libsndfileName (getEncoding(), "compressed");
}

juce::String AudioFileFormat::describe() const
{
    // Codecs such as ADPCM or u-law do not count as lossy here, so their encoding is named after
    // the container.
    return isLossy() ? describeContainer() : describeContainer() + ", " + describeEncoding();
}

juce::String AudioFileFormat::getFileExtension() const
{
    if (const auto* c = findContainer (format))
        return c->extension;

    return ".wav";
}

int AudioFileFormat::getIntegerBits() const noexcept
{
    switch (getEncoding())
    {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8: return 8;
        case SF_FORMAT_PCM_16: return 16;
        case SF_FORMAT_PCM_24: return 24;
        case SF_FORMAT_PCM_32: return 32;
        default: return 0;
    }
}

bool AudioFileFormat::isFloat() const noexcept
{
    return getEncoding() == SF_FORMAT_FLOAT || getEncoding() == SF_FORMAT_DOUBLE;
}

bool AudioFileFormat::isLossy() const noexcept
{
    const auto encoding = getEncoding();
    return encoding == SF_FORMAT_VORBIS || encoding == SF_FORMAT_OPUS
        || encoding == SF_FORMAT_MPEG_LAYER_I || encoding == SF_FORMAT_MPEG_LAYER_II || encoding == SF_FORMAT_MPEG_LAYER_III;
}

bool AudioFileFormat::canHoldCleanedAudio() const noexcept
{
    // Both tests are needed: the container must have a row, and that row must take the encoding. A
    // default-constructed format has no container and fails the first.
    const auto* c = findContainer (format);
    return c != nullptr && takesEncoding (*c, getEncoding());
}

namespace AudioFileFormats
{
AudioFileFormat sameAsInput (const AudioFileFormat& input)
{
    // Only the encoding changes; the container bits stay, so an extensible WAV remains extensible.
    if (input.getEncoding() == SF_FORMAT_PCM_32)
        return AudioFileFormat (input.getContainer() | SF_FORMAT_FLOAT);

    return input;
}

Request parseRequest (const juce::String& text)
{
    // Without a colon the first part is the whole text and the second is empty: " WAV " gives
    // "wav" with no encoding, "flac:24" gives "flac" and "24".
    const auto lower = text.trim().toLowerCase();
    Request request { lower.upToFirstOccurrenceOf (":", false, false),
                      lower.fromFirstOccurrenceOf (":", false, false) };

    const auto* c = findContainer (request.container);

    if (c == nullptr)
    {
        juce::StringArray options;

        for (const auto& known : containers)
            options.add (known.option);

        throw commandLineError ("--format takes one of " + options.joinIntoString (", ") + ", not " + quoted (text));
    }

    if (request.encoding.isNotEmpty())
    {
        const auto encoding = request.encoding == "float" ? SF_FORMAT_FLOAT : integerEncoding (request.encoding.getIntValue());

        // Comes before the check on the encoding itself, so that "mp3:16" is told that MP3 has no
        // choice of encoding instead of being offered bit depths.
        if (c->fixedEncoding != 0)
            throw commandLineError ("--format " + request.container + " takes no encoding; " + c->name + " is always "
                                    + AudioFileFormat (c->sndfileContainer | c->fixedEncoding).describeEncoding());

        if (encoding == 0 || ! request.encoding.containsOnly ("0123456789float") || ! takesEncoding (*c, encoding))
            throw commandLineError (juce::String (c->name) + " takes " + (c->takesFloat ? "16, 24, 32 or float" : "16 or 24")
                                    + " after the colon, not " + quoted (request.encoding));
    }

    return request;
}

// Settles the encoding in order: the container's fixed one, the requested one, the input's, then a
// substitute. The request must have come through parseRequest, since the container is looked up
// without handling a miss and the encoding is not checked again.
AudioFileFormat resolve (const Request& request, const AudioFileFormat& input)
{
    const auto* c = findContainer (request.container);
    jassert (c != nullptr);

    // A WAV that came in extensible goes out extensible.
    const auto container = (c->sndfileContainer == SF_FORMAT_WAV && input.getContainer() == SF_FORMAT_WAVEX)
                             ? SF_FORMAT_WAVEX
                             : c->sndfileContainer;

    if (c->fixedEncoding != 0)
        return AudioFileFormat (container | c->fixedEncoding);

    if (request.encoding.isNotEmpty())
        return AudioFileFormat (container | (request.encoding == "float" ? SF_FORMAT_FLOAT : integerEncoding (request.encoding.getIntValue())));

    // Going through sameAsInput makes 32-bit integer input count as float here too: to WAV it
    // becomes 32-bit float, while FLAC takes no float and it ends up as 24-bit.
    const auto kept = sameAsInput (input).getEncoding();

    if (takesEncoding (*c, kept))
        return AudioFileFormat (container | kept);

    // Reached when the container refuses the input's encoding. 64-bit float to WAV becomes 32-bit
    // float; 8-bit or MP3 input to WAV becomes 24-bit integer.
    return AudioFileFormat (container | (c->takesFloat && input.isFloat() ? SF_FORMAT_FLOAT : SF_FORMAT_PCM_24));
}

// A null request means no --format was given. Only that path can throw, because a parsed request
// already names something that can be written.
AudioFileFormat outputFor (const juce::File& input, const AudioFileFormat& inputFormat, const Request* request)
{
    if (request != nullptr)
        return resolve (*request, inputFormat);

    const auto output = sameAsInput (inputFormat);

    if (output.canHoldCleanedAudio())
        return output;

    // The row is wanted here just for the wording of the message; without one, libsndfile's name
    // for the container is used and WAV is suggested.
    const auto* c = findContainer (inputFormat.getSndfileFormat() & SF_FORMAT_TYPEMASK);
    const auto container = c != nullptr ? juce::String (c->name) : inputFormat.describeContainer();
    const auto takes = c == nullptr || c->takesFloat ? juce::String ("16-, 24- and 32-bit integer and 32-bit float ")
                                                     : juce::String ("16- and 24-bit ");

    throw ToolError (ExitCode::badInputFile, quoted (input) + " holds " + inputFormat.describeEncoding() + " audio; only "
                                                 + takes + container + " can be processed as it is"
                                                 + " (--format " + (c != nullptr ? c->option : "wav") + ":24 converts it)");
}

AudioFileFormat forExtension (const juce::File& file, int integerBits)
{
    const auto extension = file.getFileExtension().toLowerCase();
    const Container* found = nullptr;

    // The first match wins, so ".wav" means plain WAV and not RF64, which comes later in the table
    // with the same extension.
    for (const auto& c : containers)
        if (found == nullptr && (extension == c.extension || (extension == ".aif" && c.sndfileContainer == SF_FORMAT_AIFF)))
            found = &c;

    if (found == nullptr)
        found = &containers[0];

    // The lossy formats ignore integerBits altogether.
    if (found->fixedEncoding != 0)
        return AudioFileFormat (found->sndfileContainer | found->fixedEncoding);

    // 32 bits mean float: --help promises generate's 32-bit recordings are float.
    const auto encoding = integerBits == 32 ? SF_FORMAT_FLOAT : integerEncoding (integerBits);

    // Asking for 32 bits in a .flac file ends here, since 32 has become float and FLAC takes none.
    // The message can be built from the encoding alone because describeEncoding never looks at the
    // container.
    if (! takesEncoding (*found, encoding))
        throw commandLineError (juce::String (found->name) + " cannot hold " + AudioFileFormat (encoding).describeEncoding() + " audio");

    return AudioFileFormat (found->sndfileContainer | encoding);
}

juce::String expectedKindOf (const juce::File& file)
{
    const auto extension = file.getFileExtension().toLowerCase();

    // These spellings are absent from the table, which holds one extension per row, so they are
    // answered before the search.
    if (extension == ".aif" || extension == ".aifc")
        return "AIFF";

    if (extension == ".oga")
        return "Ogg Vorbis";

    for (const auto& c : containers)
        if (extension == c.extension)
            return c.name;

    return "WAV";
}

// The format names and options come from the table, so a new row shows up by itself; the bit
// depths are written out and must be kept in step with takesEncoding.
juce::String describeForHelp()
{
    // Padded to 30 columns so that the lossy formats start in a second column on the same line:
    // "FLAC: 16- and 24-bit" is 20 characters and gets 10 spaces.
    const auto lossless = containersThatReach (Reach::integerOnly, false).joinIntoString (", ") + ": 16- and 24-bit";

    return "audio files (read and written through libsndfile):\n"
           "  "
         + listed (containersThatReach (Reach::integerAndFloat, false), " and ") + ": 16-, 24- and 32-bit integer, 32-bit float\n"
                                                                                   "  "
         + lossless.paddedRight (' ', 30) + containersThatReach (Reach::lossy, false).joinIntoString (", ")
         + ": read and written (re-encoded)\n"
           "  mono or stereo, any sample rate the format allows. The output keeps the input's format\n"
           "  (32-bit integer comes back as 32-bit float) unless --format asks for another:\n"
           "  --format "
         + containersThatReach (Reach::integerAndFloat, true).joinIntoString ("|") + "[:16|24|32|float], "
         + containersThatReach (Reach::integerOnly, true).joinIntoString ("|") + "[:16|24], "
         + listed (containersThatReach (Reach::lossy, true), " or ");
}
} // namespace AudioFileFormats
} // namespace zel::host
