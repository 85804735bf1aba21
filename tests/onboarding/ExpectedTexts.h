// Every text of the intro as it must appear, page by page and language by language.
#pragma once

#include <array>
#include <string_view>

struct ExpectedPage {
    std::string_view language;  // "" = any other language
    int page;
    std::string_view title, line1, line2, line3;
};

struct ExpectedNext {
    std::string_view language;
    std::string_view label;
};

inline constexpr std::array<ExpectedPage, 26> kExpectedPages = {{
    {"Arabic", 1, "رائعة لعبة الغيتار", "تعلم أغانيك المفضلة", "مجموعة متنوعة من أنماط الموسيقى",
     "اللعبة الأكثر ديناميكية"},
    {"German", 1, "Faszinierendes Gitarrenspiel", "Lerne deine Lieblingslieder",
     "Eine Vielzahl von Musikstilen", "Das dynamischste Spiel"},
    {"Spanish", 1, "Fascinante juego de guitarra", "Aprende tus canciones favoritas",
     "Una variedad de estilos musicales.", "Juego más dinámico"},
    {"French", 1, "Jeu de guitare fascinant", "Apprenez vos chansons préférées",
     "Une variété de styles de musique", "Jeu le plus dynamique"},
    {"Indonesian", 1, "Game gitar yang menarik", "Pelajari lagu favorit Anda",
     "Berbagai gaya musik", "Game paling dinamis"},
    {"Portuguese", 1, "Jogo de guitarra fascinante", "Aprenda suas musicas favoritas",
     "Uma variedade de estilos musicais", "Jogo mais dinâmico"},
    {"Russian", 1, "Увлекательная игра на гитаре", "Учите свои любимые песни",
     "Разнообразие музыкальных стилей", "Самая динамичная игра"},
    {"Thai", 1, "เกมกีตาร์ที่น่าสนใจ", "เรียนรู้เพลงโปรดของคุณ", "เพลงหลากหลายสไตล์", "เกมแบบไดนามิกส่วนใหญ่"},
    {"Arabic", 2, "كن محترفًا في الغيتار",
     "جميع أنواع الجيتار: الشعبية والكهربائية والجاز وهلم جرا!", "2500 أوتار الغيتار والتعاقب",
     "100+ أنماط و ريف"},
    {"German", 2, "Werde Gitarrenmeister",
     "Alle Arten von Gitarren: Folk, Electric, Jazz und so weiter!",
     "2500 Gitarrenakkorde und Progressionen", "Über 100 Patterns und Riffs"},
    {"Spanish", 2, "Conviértete en un maestro de la guitarra",
     "Todo tipo de guitarras: folk, eléctrica, jazz, etc.",
     "2500 acordes de guitarra y progresiones", "Más de 100 patrones y riffs"},
    {"French", 2, "Devenez un maître de la guitare",
     "Toutes sortes de guitares: folk, électrique, jazz et ainsi de suite!",
     "2500 accords et progressions de guitare", "Plus de 100 motifs et riffs"},
    {"Indonesian", 2, "Menjadi master gitar",
     "Semua jenis gitar: Folk, Electric, Jazz dan sebagainya!", "2500 akord gitar dan progresi",
     "100+ Pola dan riff"},
    {"Portuguese", 2, "Torne-se um mestre da guitarra",
     "Todos os tipos de guitarra: Folk, Electric, Jazz e assim por diante!",
     "2500 acordes e progressões de guitarra", "Mais de 100 padrões e riffs"},
    {"Russian", 2, "Станьте мастером игры на гитаре",
     "Все виды гитары: народная, электрическая, джазовая и так далее!",
     "2500 гитарных аккордов и прогрессий", "100+ паттернов и риффов"},
    {"Thai", 2, "เป็นผู้เชี่ยวชาญด้านกีตาร์", "กีตาร์ทุกชนิด: โฟล์กไฟฟ้าแจ๊สและอื่น ๆ !",
     "2500 คอร์ดกีต้าร์และความก้าวหน้า", "100+ รูปแบบและ riffs"},
    {"", 2, "Become a guitar master", "All kinds of guitar : Folk, Electric,Jazz and so on!",
     "2500 Guitar chords and progressions", "100+ Patterns and riffs"},
    {"Arabic", 3, "مرافقة الأغاني في أي وقت", "تبديل الأوتار بشكل مثالي",
     "استخدم تقنيات لعب مختلفة", "اختر تطور وتر مختلف"},
    {"German", 3, "Begleite Songs jederzeit", "Akkorde perfekt wechseln",
     "Verwenden Sie verschiedene Spieltechniken", "Wählen Sie eine andere Akkordfolge"},
    {"Spanish", 3, "Acompaña canciones en cualquier momento", "Cambia de acordes perfectamente",
     "Usa diferentes técnicas de juego", "Elige una progresión de acordes diferente"},
    {"French", 3, "Accompagnez vos chansons à tout moment", "Changez parfaitement les accords",
     "Utilisez différentes techniques de jeu", "Choisissez une progression d'accords différente"},
    {"Indonesian", 3, "Dampingi lagu kapan saja", "Ganti akord dengan sempurna",
     "Gunakan teknik bermain yang berbeda", "Pilih progresi akor yang berbeda"},
    {"Portuguese", 3, "Acompanhe as músicas a qualquer hora", "Troque acordes perfeitamente",
     "Use diferentes técnicas de jogo", "Escolha uma progressão de acordes diferente"},
    {"Russian", 3, "Сопровождайте песни в любое время", "Идеально переключайте аккорды",
     "Используйте разные игровые техники", "Выберите другую последовательность аккордов"},
    {"Thai", 3, "มาพร้อมกับเพลงได้ตลอดเวลา", "สลับคอร์ดอย่างสมบูรณ์แบบ", "ใช้เทคนิคการเล่นที่แตกต่างกัน",
     "เลือกความก้าวหน้าของคอร์ดที่แตกต่างกัน"},
    {"", 3, "Accompany songs anytime", "Switch chords perfectly",
     "Use different playing techniques", "Choose a different chord progression"},
}};

inline constexpr std::array<ExpectedNext, 8> kExpectedNext = {{
    {"Arabic", "التالي"},
    {"German", "Nächster"},
    {"Spanish", "próximo"},
    {"French", "suivant"},
    {"Indonesian", "lanjut"},
    {"Portuguese", "próximo"},
    {"Russian", "следующий"},
    {"Thai", "ต่อไป"},
}};
