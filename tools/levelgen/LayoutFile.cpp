/*
 * Parses a line-based layout text into an SLayout, then checks the result against placement and
 * pairing rules. ParseLayout resets the layout and feeds each line, with any trailing carriage
 * return removed, to one CLayoutParser. That parser keeps the character-to-kind table and the
 * current floor-drawing position from line to line, so a "key" must come before the tiles that use
 * its character, and a "floor" line must come before its '|' rows. CheckLayout then scans the
 * finished objects on its own and collects every broken rule rather than stopping at the first.
 */
#include "LayoutFile.h"

#include "mahjong/Board.h"
#include "mahjong/TileSuits.h"

#include <algorithm>
#include <charconv>
#include <sstream>

namespace
{

// The type and suit copied into each object placed for one character.
struct STileKind
{
    int type = TILE_TYPE_PLAIN;
    int suit = SUIT_NONE;
};

// A tile covers its cell and the three to the right and below, so its anchor stays one short of the edges.
constexpr int LAST_ANCHOR_X = BOARD_COLUMNS - 2;
constexpr int LAST_ANCHOR_Y = BOARD_ROWS - 2;

// Accepts only a word that is wholly a decimal int, so "12x", "+3" or an out-of-range value fails,
// while "-3" passes.
bool ToInt(const std::string& word, int* value)
{
    int parsed = 0;
    const char* end = word.data() + word.size();
    const auto [last, error] = std::from_chars(word.data(), end, parsed);
    if (error != std::errc() || last != end)
    {
        return false;
    }
    *value = parsed;
    return true;
}

// Drops everything from the first '#', then splits on whitespace, so a blank line or a
// comment-only line yields no words.
std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream stream(line.substr(0, line.find('#')));
    std::string word;
    while (stream >> word)
    {
        words.push_back(word);
    }
    return words;
}

class CLayoutParser
{
public:
    // 'o' and 'g' are preset, and IsReserved does not exclude them, so a "key" line may redefine
    // either.
    explicit CLayoutParser(SLayout* layout) : m_Layout(layout)
    {
        m_Kinds['o'] = {TILE_TYPE_PLAIN, SUIT_NONE};
        m_Kinds['g'] = {TILE_TYPE_GOLD, SUIT_NONE};
    }

    // Integers are taken greedily after the command until the first word that is not one, and that
    // word becomes the text. For example, "rect 2 2 12 8 0 c" gives five numbers and text "c".
    // "rect 2 2 x 8 0" gives two numbers, so arity(5) fails. A row must start with '|' in the
    // first column; an indented row reaches Words and fails as an unknown command.
    bool Line(const std::string& line, std::string* error)
    {
        if (!line.empty() && line[0] == '|')
        {
            return GridRow(line.substr(1), error);
        }
        // Every other line, even a blank or comment line, ends a floor drawing.
        m_GridFloor = -1;
        const std::vector<std::string> words = Words(line);
        if (words.empty())
        {
            return true;
        }
        const std::string& command = words[0];
        std::vector<int> numbers;
        size_t firstText = words.size();
        for (size_t i = 1; i < words.size(); ++i)
        {
            int value = 0;
            if (!ToInt(words[i], &value))
            {
                firstText = i;
                break;
            }
            numbers.push_back(value);
        }
        const std::string text = firstText < words.size() ? words[firstText] : "";
        const bool oneExtra = firstText + 1 >= words.size();
        const auto arity = [&numbers, &oneExtra](size_t wanted)
        { return numbers.size() == wanted && oneExtra; };

        if (command == "name")
        {
            // Takes the raw line after "name", so a '#' and inner spaces stay in the name; only
            // leading spaces are removed.
            m_Layout->name = line.substr(line.find("name") + 4);
            m_Layout->name.erase(0, m_Layout->name.find_first_not_of(' '));
            return true;
        }
        if ((command == "pack" || command == "level" || command == "distance") && arity(1) && text.empty())
        {
            int& target = command == "pack"    ? m_Layout->pack
                          : command == "level" ? m_Layout->level
                                               : m_Layout->distance;
            target = numbers[0];
            return true;
        }
        if (command == "steps" && arity(2) && text.empty())
        {
            m_Layout->minSteps = numbers[0];
            m_Layout->maxSteps = numbers[1];
            return true;
        }
        // numbers.empty() means words[1] did not parse as an integer, so a digit character cannot
        // become a key. A later key for the same character replaces the kind, but tiles already
        // placed keep the old one.
        if (command == "key" && words.size() == 4 && words[1].size() == 1 && numbers.empty())
        {
            int type = 0;
            int suit = 0;
            if (!ToInt(words[2], &type) || !ToInt(words[3], &suit) || IsReserved(words[1][0]))
            {
                *error = "bad key";
                return false;
            }
            m_Kinds[words[1][0]] = {type, suit};
            return true;
        }
        if (command == "floor" && arity(1) && text.empty())
        {
            // Repeating "floor 2" restarts at row 0, so its rows overwrite the tiles drawn the
            // first time.
            m_GridFloor = numbers[0];
            m_GridRow = 0;
            return true;
        }
        if ((command == "rect" || command == "hole") && arity(5))
        {
            const int x0 = numbers[0];
            const int y0 = numbers[1];
            const int x1 = numbers[2];
            const int y1 = numbers[3];
            const int floor = numbers[4];
            // x1 == x0 is allowed and gives a single column.
            if (x1 < x0 || y1 < y0 || text.size() > 1)
            {
                *error = "empty rectangle or a long character";
                return false;
            }
            if (command == "hole")
            {
                if (!text.empty())
                {
                    *error = "a hole takes no character";
                    return false;
                }
                // Removes any anchor inside the inclusive rectangle on that floor, odd coordinates
                // included.
                std::erase_if(m_Layout->objects,
                              [&](const SLevelObject& o) {
                                  return o.floor == floor && o.x >= x0 && o.x <= x1 && o.y >= y0 && o.y <= y1;
                              });
                return true;
            }
            // Steps by two from the first corner, so "rect 2 2 12 8 0" places x 2..12 (6) by y 2,
            // 4, 6, 8 (4), which is 24 tiles. With an odd span such as 2..5, the far edge 5 is
            // never anchored.
            for (int y = y0; y <= y1; y += 2)
            {
                for (int x = x0; x <= x1; x += 2)
                {
                    if (!Place(x, y, floor, text.empty() ? 'o' : text[0], error))
                    {
                        return false;
                    }
                }
            }
            return true;
        }
        if (command == "tile" && arity(3) && text.size() <= 1)
        {
            return Place(numbers[0], numbers[1], numbers[2], text.empty() ? 'o' : text[0], error);
        }
        *error = "unknown or malformed command '" + command + "'";
        return false;
    }

private:
    // '.' and ' ' mean empty in a row, '|' marks a row, and Words cuts text at '#', so none of
    // them can stand for a tile.
    static bool IsReserved(char c) { return c == '.' || c == ' ' || c == '|' || c == '#'; }

    // The column is the character's offset after the leading '|'. A '|' only in the last position
    // is a border; elsewhere it fails as an unknown character. Even an empty row advances
    // m_GridRow. Coordinates are not range-checked here.
    bool GridRow(const std::string& row, std::string* error)
    {
        if (m_GridFloor < 0)
        {
            *error = "a row outside a floor drawing";
            return false;
        }
        for (size_t x = 0; x < row.size(); ++x)
        {
            const char c = row[x];
            if (c == '|' && x + 1 == row.size())
            {
                break;
            }
            if (c == '.' || c == ' ')
            {
                continue;
            }
            if (!Place(static_cast<int>(x), m_GridRow, m_GridFloor, c, error))
            {
                return false;
            }
        }
        ++m_GridRow;
        return true;
    }

    // A tile at the same anchor and floor is overwritten in place, so it keeps its first position
    // in the vector. Overlap with neighbours is left to CheckLayout.
    bool Place(int x, int y, int floor, char c, std::string* error)
    {
        const auto kind = m_Kinds.find(c);
        if (kind == m_Kinds.end())
        {
            *error = std::string("unknown tile character '") + c + "'";
            return false;
        }
        const auto same =
            std::find_if(m_Layout->objects.begin(), m_Layout->objects.end(),
                         [&](const SLevelObject& o) { return o.x == x && o.y == y && o.floor == floor; });
        SLevelObject object;
        object.x = x;
        object.y = y;
        object.floor = floor;
        object.type = kind->second.type;
        object.suit = kind->second.suit;
        if (same != m_Layout->objects.end())
        {
            *same = object;
        }
        else
        {
            m_Layout->objects.push_back(object);
        }
        return true;
    }

    // Not owned; ParseLayout's layout outlives the parser.
    SLayout* m_Layout = nullptr;
    std::map<char, STileKind> m_Kinds;
    // -1 while no floor drawing is open.
    int m_GridFloor = -1;
    int m_GridRow = 0;
};

// Each tile spans two cells each way, so anchors closer than 2 on both axes share a cell: (2, 2)
// and (3, 3) overlap, while (2, 2) and (4, 2) do not.
bool Overlap(const SLevelObject& a, const SLevelObject& b)
{
    return a.floor == b.floor && std::abs(a.x - b.x) < 2 && std::abs(a.y - b.y) < 2;
}

std::string Where(const SLevelObject& o)
{
    std::ostringstream text;
    text << '(' << o.x << ", " << o.y << ", " << o.floor << ')';
    return text.str();
}

} // namespace

// The layout is reset first and is left partly filled when a line fails; lines are counted from 1.
bool ParseLayout(const std::string& text, SLayout* layout, std::string* error)
{
    *layout = SLayout();
    CLayoutParser parser(layout);
    std::istringstream stream(text);
    std::string line;
    int number = 0;
    while (std::getline(stream, line))
    {
        ++number;
        if (!line.empty() && line.back() == '\r')
        {
            line.pop_back();
        }
        std::string message;
        if (!parser.Line(line, &message))
        {
            *error = "line " + std::to_string(number) + ": " + (message.empty() ? "malformed" : message);
            return false;
        }
    }
    return true;
}

std::vector<std::string> CheckLayout(const SLayout& layout)
{
    std::vector<std::string> problems;
    const std::vector<SLevelObject>& objects = layout.objects;
    if (layout.pack < 1 || layout.level < 1)
    {
        problems.push_back("pack and level must be 1 or more");
    }
    if (layout.distance < 0)
    {
        problems.push_back("negative distance");
    }
    // -1 means no "steps" line, and levelgen derives the values; a given pair must satisfy 1 <=
    // min < max.
    if (layout.minSteps >= 0 && (layout.minSteps < 1 || layout.minSteps >= layout.maxSteps))
    {
        problems.push_back("steps must be 0 < min < max");
    }
    if (objects.empty() || objects.size() % 2 != 0)
    {
        problems.push_back("tile count " + std::to_string(objects.size()) + " is not even and positive");
    }
    int gold = 0;
    std::map<int, int> suits;
    for (size_t i = 0; i < objects.size(); ++i)
    {
        const SLevelObject& o = objects[i];
        if (o.x < 0 || o.x > LAST_ANCHOR_X || o.y < 0 || o.y > LAST_ANCHOR_Y || o.floor < 0 ||
            o.floor >= BOARD_FLOORS)
        {
            problems.push_back("tile off the board " + Where(o));
        }
        if (o.type != 1 && o.type != 2 && o.type != TILE_TYPE_GOLD)
        {
            problems.push_back("bad type at " + Where(o));
        }
        gold += o.type == TILE_TYPE_GOLD ? 1 : 0;
        // SUIT_EXTRA and invalid suits are refused; all other non-none suits are counted for the
        // pairing checks below.
        if (o.suit == SUIT_EXTRA || !IsValidSuit(o.suit))
        {
            problems.push_back("suit " + std::to_string(o.suit) + " not allowed at " + Where(o));
        }
        else if (o.suit != SUIT_NONE)
        {
            ++suits[o.suit];
        }
        // Only later objects are compared, so each overlapping pair is reported once.
        for (size_t j = i + 1; j < objects.size(); ++j)
        {
            if (Overlap(o, objects[j]))
            {
                problems.push_back("tiles overlap at " + Where(o) + " and " + Where(objects[j]));
            }
        }
        // For example, a floor-1 tile at (3, 3) over tiles at (2, 2) and (4, 4) fails, because its
        // cell (4, 3) lies in neither: 4 - 2 = 2 and 3 - 4 = -1. The break keeps it to one message
        // per tile.
        if (o.floor > 0)
        {
            // Each of the four cells under the tile must belong to a tile of the floor below.
            for (int cell = 0; cell < 4; ++cell)
            {
                const int cx = o.x + cell % 2;
                const int cy = o.y + cell / 2;
                const bool held = std::any_of(objects.begin(), objects.end(),
                                              [&](const SLevelObject& b) {
                                                  return b.floor == o.floor - 1 && cx - b.x >= 0 &&
                                                         cx - b.x < 2 && cy - b.y >= 0 && cy - b.y < 2;
                                              });
                if (!held)
                {
                    problems.push_back("tile hangs in the air at " + Where(o));
                    break;
                }
            }
        }
    }
    if (gold % 2 != 0)
    {
        problems.push_back("odd gold count " + std::to_string(gold));
    }
    // Both halves of a mark pair are visited, so a count mismatch is reported from each side; a
    // missing partner is reported only from the side present.
    for (const auto& [suit, count] : suits)
    {
        if (IsMark(suit))
        {
            const auto partner = suits.find(MarkPartner(suit));
            if (partner == suits.end() || partner->second != count)
            {
                problems.push_back("mark " + std::to_string(suit) + " without as many partners");
            }
        }
        else if (count % 2 != 0)
        {
            problems.push_back("fixed suit " + std::to_string(suit) + " used an odd number of times");
        }
    }
    return problems;
}
