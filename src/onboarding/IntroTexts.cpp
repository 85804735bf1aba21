/*
 * Holds the intro's translations as constant tables and looks them up by the language's English
 * name. Page 1 has its own table, which also carries the Next label and has no fallback row, so an
 * unlisted language gets null there. Pages 2 and 3 share a row type whose last entry serves as
 * fallback, so their lookup yields a text for any name. The results point into the tables, which
 * live as long as the program, and callers own nothing. A new language needs a row in all three
 * tables, and the array sizes must grow with them.
 */
#include "onboarding/IntroTexts.h"

#include <array>

namespace Logic {

namespace {

// A row of the page 2 and page 3 tables. The views refer to string literals, so copying a row
// copies no text and nothing can dangle.
struct LanguageRow {
    std::string_view language;
    IntroPageTexts texts;
};

// Like LanguageRow with the button label added: the label is set once together with page 1, so the
// later tables do not repeat it.
struct Page1Row {
    std::string_view language;
    IntroPageTexts texts;
    const char* next;
};

// Texts are shown as written, spacing and punctuation included.
const std::array<Page1Row, 8> kPage1 = {{
    {"Arabic",
     {"رائعة لعبة الغيتار", "تعلم أغانيك المفضلة", "مجموعة متنوعة من أنماط الموسيقى",
      "اللعبة الأكثر ديناميكية"},
     "التالي"},
    {"German",
     {"Faszinierendes Gitarrenspiel", "Lerne deine Lieblingslieder",
      "Eine Vielzahl von Musikstilen", "Das dynamischste Spiel"},
     "Nächster"},
    {"Spanish",
     {"Fascinante juego de guitarra", "Aprende tus canciones favoritas",
      "Una variedad de estilos musicales.", "Juego más dinámico"},
     "próximo"},
    {"French",
     {"Jeu de guitare fascinant", "Apprenez vos chansons préférées",
      "Une variété de styles de musique", "Jeu le plus dynamique"},
     "suivant"},
    {"Indonesian",
     {"Game gitar yang menarik", "Pelajari lagu favorit Anda", "Berbagai gaya musik",
      "Game paling dinamis"},
     "lanjut"},
    {"Portuguese",
     {"Jogo de guitarra fascinante", "Aprenda suas musicas favoritas",
      "Uma variedade de estilos musicais", "Jogo mais dinâmico"},
     "próximo"},
    {"Russian",
     {"Увлекательная игра на гитаре", "Учите свои любимые песни", "Разнообразие музыкальных стилей",
      "Самая динамичная игра"},
     "следующий"},
    {"Thai",
     {"เกมกีตาร์ที่น่าสนใจ", "เรียนรู้เพลงโปรดของคุณ", "เพลงหลากหลายสไตล์", "เกมแบบไดนามิกส่วนใหญ่"},
     "ต่อไป"},
}};

// The last row (empty language) is the one for every language not listed.
const std::array<LanguageRow, 9> kPage2 = {{
    {"Arabic",
     {"كن محترفًا في الغيتار", "جميع أنواع الجيتار: الشعبية والكهربائية والجاز وهلم جرا!",
      "2500 أوتار الغيتار والتعاقب", "100+ أنماط و ريف"}},
    {"German",
     {"Werde Gitarrenmeister", "Alle Arten von Gitarren: Folk, Electric, Jazz und so weiter!",
      "2500 Gitarrenakkorde und Progressionen", "Über 100 Patterns und Riffs"}},
    {"Spanish",
     {"Conviértete en un maestro de la guitarra",
      "Todo tipo de guitarras: folk, eléctrica, jazz, etc.",
      "2500 acordes de guitarra y progresiones", "Más de 100 patrones y riffs"}},
    {"French",
     {"Devenez un maître de la guitare",
      "Toutes sortes de guitares: folk, électrique, jazz et ainsi de suite!",
      "2500 accords et progressions de guitare", "Plus de 100 motifs et riffs"}},
    {"Indonesian",
     {"Menjadi master gitar", "Semua jenis gitar: Folk, Electric, Jazz dan sebagainya!",
      "2500 akord gitar dan progresi", "100+ Pola dan riff"}},
    {"Portuguese",
     {"Torne-se um mestre da guitarra",
      "Todos os tipos de guitarra: Folk, Electric, Jazz e assim por diante!",
      "2500 acordes e progressões de guitarra", "Mais de 100 padrões e riffs"}},
    {"Russian",
     {"Станьте мастером игры на гитаре",
      "Все виды гитары: народная, электрическая, джазовая и так далее!",
      "2500 гитарных аккордов и прогрессий", "100+ паттернов и риффов"}},
    {"Thai",
     {"เป็นผู้เชี่ยวชาญด้านกีตาร์", "กีตาร์ทุกชนิด: โฟล์กไฟฟ้าแจ๊สและอื่น ๆ !", "2500 คอร์ดกีต้าร์และความก้าวหน้า",
      "100+ รูปแบบและ riffs"}},
    {"",
     {"Become a guitar master", "All kinds of guitar : Folk, Electric,Jazz and so on!",
      "2500 Guitar chords and progressions", "100+ Patterns and riffs"}},
}};

// Same layout as kPage2, and the same rule: the fallback row stays last, with new languages
// inserted before it.
const std::array<LanguageRow, 9> kPage3 = {{
    {"Arabic",
     {"مرافقة الأغاني في أي وقت", "تبديل الأوتار بشكل مثالي", "استخدم تقنيات لعب مختلفة",
      "اختر تطور وتر مختلف"}},
    {"German",
     {"Begleite Songs jederzeit", "Akkorde perfekt wechseln",
      "Verwenden Sie verschiedene Spieltechniken", "Wählen Sie eine andere Akkordfolge"}},
    {"Spanish",
     {"Acompaña canciones en cualquier momento", "Cambia de acordes perfectamente",
      "Usa diferentes técnicas de juego", "Elige una progresión de acordes diferente"}},
    {"French",
     {"Accompagnez vos chansons à tout moment", "Changez parfaitement les accords",
      "Utilisez différentes techniques de jeu", "Choisissez une progression d'accords différente"}},
    {"Indonesian",
     {"Dampingi lagu kapan saja", "Ganti akord dengan sempurna",
      "Gunakan teknik bermain yang berbeda", "Pilih progresi akor yang berbeda"}},
    {"Portuguese",
     {"Acompanhe as músicas a qualquer hora", "Troque acordes perfeitamente",
      "Use diferentes técnicas de jogo", "Escolha uma progressão de acordes diferente"}},
    {"Russian",
     {"Сопровождайте песни в любое время", "Идеально переключайте аккорды",
      "Используйте разные игровые техники", "Выберите другую последовательность аккордов"}},
    {"Thai",
     {"มาพร้อมกับเพลงได้ตลอดเวลา", "สลับคอร์ดอย่างสมบูรณ์แบบ", "ใช้เทคนิคการเล่นที่แตกต่างกัน",
      "เลือกความก้าวหน้าของคอร์ดที่แตกต่างกัน"}},
    {"",
     {"Accompany songs anytime", "Switch chords perfectly", "Use different playing techniques",
      "Choose a different chord progression"}},
}};

// Compares names exactly, case included: "German" finds its row, while "german" or "English"
// passes all the rows and ends at the fallback. The result is a reference into the table, so
// introPageTexts can safely return its address.
const IntroPageTexts& rowFor(const std::array<LanguageRow, 9>& table, std::string_view language) {
    for (const LanguageRow& row : table) {
        if (row.language == language) {
            return row.texts;
        }
    }
    // The fallback is taken by position, not by name. A language appended after it would become
    // the text for every unlisted language.
    return table.back().texts;
}

// Gives the whole row, so the texts and the Next label of a language come from one search. Null
// stands for "not listed", as this table has no default entry to return.
const Page1Row* page1Row(std::string_view language) {
    for (const Page1Row& row : kPage1) {
        if (row.language == language) {
            return &row;
        }
    }
    return nullptr;
}

}  // namespace

// The list is taken from kPage1 alone, so it has eight names and leaves out the fallback language.
// A language added just to the page 2 and 3 tables would not appear here.
const std::vector<std::string_view>& introLanguages() {
    // Built on the first call and kept; C++ guarantees that a local static is initialised once
    // even when threads race. Callers may therefore hold on to the reference.
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> v;
        for (const Page1Row& row : kPage1) {
            v.push_back(row.language);
        }
        return v;
    }();
    return names;
}

const IntroPageTexts* introPage1Texts(std::string_view language) {
    // The empty name is the table's fallback row, not a language.
    const Page1Row* row = language.empty() ? nullptr : page1Row(language);
    // Null is an ordinary answer, not an error: "Thai" gives its row, "English" gives null, and
    // the caller then leaves the page as it was built. Test it before use.
    return row != nullptr ? &row->texts : nullptr;
}

// For pages 2 and 3 the result is never null, whatever the language. Page 1 also lands in the
// default branch and gives null, since its texts come from introPage1Texts.
const IntroPageTexts* introPageTexts(int page, std::string_view language) {
    switch (page) {
        case 2:
            return &rowFor(kPage2, language);
        case 3:
            return &rowFor(kPage3, language);
        default:
            return nullptr;
    }
}

// Uses the same row as introPage1Texts, so a language has both a translated page 1 and a
// translated label, or neither. Check for null before making a std::string of it, which must not
// be built from a null pointer.
const char* introNextLabel(std::string_view language) {
    const Page1Row* row = language.empty() ? nullptr : page1Row(language);
    return row != nullptr ? row->next : nullptr;
}

}  // namespace Logic
