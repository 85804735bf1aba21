/*
 * Looks up on-screen texts in a constant table with one row per language and one column per UiText
 * value. The two-argument uiText() finds the row by language name and takes the column from the
 * enum's numeric value; the one-argument form supplies the device's language and passes the work
 * on. Enum order, column order and row names therefore have to agree, and the first row doubles as
 * the fallback. Writing direction is answered separately by isRightToLeft(), which compares the
 * name itself and does not consult the table.
 */
#include "foundation/UiTexts.h"

#include <array>
#include <string>

#include "platform/Engine.h"

namespace Util {

namespace {

// Has to equal the number of UiText values, which run from WelcomeTitle at 0 to GotIt at 13. A new
// text needs its enum value, this count and an entry in each row changed together. A row with too
// many entries does not compile, but one with too few does, and its last pointers are then null.
constexpr size_t kTexts = 14;

// One language's texts. The row count of the table is fixed as well: a row fewer than declared
// would leave an empty name with null texts at the end, which a lookup for an empty language name
// would match.
struct Row {
    // Compared exactly, case included: "German" finds its row, while "german" or "de" ends up with
    // English.
    std::string_view language;
    // Position is the only link between a text and its key. Long texts are split into adjacent
    // literals that the compiler joins, so a comma lost between two entries merges them, moves
    // each later text one key forward and leaves the last one null.
    std::array<const char*, kTexts> texts;  // in UiText order
};

// Our own translations, written for this app; "chord" as guitarists of each language say it.
const std::array<Row, 9> kRows = {{
    {"English",
     {"Welcome to Six Strings",
      "Before you start playing, please read and accept our Terms of Use and our Privacy "
      "Policy. Tap a link below to read them.",
      "Privacy Policy", "Terms of Use", "Decline", "Accept", "We're sorry",
      "Six Strings can't be used without accepting the Terms of Use and the Privacy Policy. Go "
      "back to read them again, and accept them when you are ready.",
      "Back", "Tap a string to pluck it, or slide across the strings to strum.",
      "Tap + to add chords to your chord bar, and patterns that play them for you.", "Add chords",
      "Add patterns", "Got it"}},
    {"Arabic",
     {"مرحبًا بك في Six Strings",
      "قبل أن تبدأ العزف، يُرجى قراءة شروط الاستخدام وسياسة الخصوصية والموافقة عليهما. اضغط "
      "على أحد الروابط أدناه لقراءتهما.",
      "سياسة الخصوصية", "شروط الاستخدام", "رفض", "موافقة", "نأسف لذلك",
      "لا يمكن استخدام Six Strings دون الموافقة على شروط الاستخدام وسياسة الخصوصية. ارجع "
      "لقراءتهما مرة أخرى، ووافق عليهما عندما تكون مستعدًا.",
      "رجوع", "اضغط على وتر لتنقره، أو مرّر إصبعك عبر الأوتار لتعزف عليها معًا.",
      "اضغط على + لإضافة كوردات إلى شريط الكوردات، وأنماط تعزفها لك.", "إضافة كوردات",
      "إضافة أنماط", "فهمت"}},
    {"German",
     {"Willkommen bei Six Strings",
      "Bevor du loslegst, lies bitte unsere Nutzungsbedingungen und unsere "
      "Datenschutzerklärung und stimme ihnen zu. Tippe unten auf einen Link, um sie zu lesen.",
      "Datenschutzerklärung", "Nutzungsbedingungen", "Ablehnen", "Zustimmen", "Das tut uns leid",
      "Six Strings kann nur genutzt werden, wenn du den Nutzungsbedingungen und der "
      "Datenschutzerklärung zustimmst. Geh zurück, lies sie noch einmal und stimme zu, wenn du "
      "bereit bist.",
      "Zurück",
      "Tippe eine Saite an, um sie zu zupfen, oder streiche über die Saiten, um zu schlagen.",
      "Tippe auf +, um Akkorde zu deiner Akkordleiste hinzuzufügen, und Muster, die sie für "
      "dich spielen.",
      "Akkorde hinzufügen", "Muster hinzufügen", "Verstanden"}},
    {"Spanish",
     {"Bienvenido a Six Strings",
      "Antes de empezar a tocar, lee y acepta nuestras Condiciones de uso y nuestra Política "
      "de privacidad. Toca un enlace para leerlas.",
      "Política de privacidad", "Condiciones de uso", "Rechazar", "Aceptar", "Lo sentimos",
      "Six Strings no se puede usar sin aceptar las Condiciones de uso y la Política de "
      "privacidad. Vuelve atrás para leerlas de nuevo y acéptalas cuando estés listo.",
      "Volver", "Toca una cuerda para pulsarla o desliza el dedo por las cuerdas para rasguear.",
      "Toca + para añadir acordes a tu barra de acordes y patrones que los toquen por ti.",
      "Añadir acordes", "Añadir patrones", "Entendido"}},
    {"French",
     {"Bienvenue dans Six Strings",
      "Avant de commencer à jouer, veuillez lire et accepter nos Conditions d'utilisation et "
      "notre Politique de confidentialité. Touchez un lien ci-dessous pour les lire.",
      "Politique de confidentialité", "Conditions d'utilisation", "Refuser", "Accepter",
      "Nous sommes désolés",
      "Six Strings ne peut pas être utilisé sans accepter les Conditions d'utilisation et la "
      "Politique de confidentialité. Revenez en arrière pour les relire, et acceptez-les quand "
      "vous serez prêt.",
      "Retour", "Touchez une corde pour la pincer, ou glissez sur les cordes pour gratter.",
      "Touchez + pour ajouter des accords à votre barre d'accords, et des rythmes qui les "
      "jouent pour vous.",
      "Ajouter des accords", "Ajouter des rythmes", "Compris"}},
    {"Indonesian",
     {"Selamat datang di Six Strings",
      "Sebelum mulai bermain, silakan baca dan setujui Ketentuan Penggunaan dan Kebijakan "
      "Privasi kami. Ketuk tautan di bawah untuk membacanya.",
      "Kebijakan Privasi", "Ketentuan Penggunaan", "Tolak", "Setuju", "Mohon maaf",
      "Six Strings tidak dapat digunakan tanpa menyetujui Ketentuan Penggunaan dan Kebijakan "
      "Privasi. Kembali untuk membacanya lagi, lalu setujui jika Anda sudah siap.",
      "Kembali", "Ketuk senar untuk memetiknya, atau geser melintasi senar untuk menggenjreng.",
      "Ketuk + untuk menambahkan kunci ke bilah kunci Anda, dan pola yang memainkannya untuk "
      "Anda.",
      "Tambah kunci", "Tambah pola", "Mengerti"}},
    {"Portuguese",
     {"Bem-vindo ao Six Strings",
      "Antes de começar a tocar, leia e aceite nossos Termos de Uso e nossa Política de "
      "Privacidade. Toque em um link abaixo para lê-los.",
      "Política de Privacidade", "Termos de Uso", "Recusar", "Aceitar", "Sentimos muito",
      "O Six Strings não pode ser usado sem aceitar os Termos de Uso e a Política de "
      "Privacidade. Volte para lê-los novamente e aceite quando estiver pronto.",
      "Voltar", "Toque em uma corda para dedilhá-la ou deslize pelas cordas para fazer a batida.",
      "Toque em + para adicionar acordes à sua barra de acordes e ritmos que os tocam para "
      "você.",
      "Adicionar acordes", "Adicionar ritmos", "Entendi"}},
    {"Russian",
     {"Добро пожаловать в Six Strings",
      "Прежде чем начать играть, прочитайте и примите наши Условия использования и Политику "
      "конфиденциальности. Нажмите на ссылку ниже, чтобы прочитать их.",
      "Политика конфиденциальности", "Условия использования", "Отклонить", "Принять",
      "Нам очень жаль",
      "Six Strings нельзя использовать без принятия Условий использования и Политики "
      "конфиденциальности. Вернитесь, чтобы прочитать их ещё раз, и примите их, когда будете "
      "готовы.",
      "Назад", "Коснитесь струны, чтобы сыграть её, или проведите по струнам, чтобы сыграть боем.",
      "Нажмите +, чтобы добавить аккорды на панель аккордов, а также ритмы, которые сыграют их "
      "за вас.",
      "Добавить аккорды", "Добавить ритмы", "Понятно"}},
    {"Thai",
     {"ยินดีต้อนรับสู่ Six Strings",
      "ก่อนเริ่มเล่น โปรดอ่านและยอมรับข้อกำหนดการใช้งานและนโยบายความเป็นส่วนตัวของเรา "
      "แตะลิงก์ด้านล่างเพื่ออ่าน",
      "นโยบายความเป็นส่วนตัว", "ข้อกำหนดการใช้งาน", "ปฏิเสธ", "ยอมรับ", "ขออภัย",
      "ไม่สามารถใช้ Six Strings ได้หากไม่ยอมรับข้อกำหนดการใช้งานและนโยบายความเป็นส่วนตัว "
      "กลับไปอ่านอีกครั้ง แล้วยอมรับเมื่อคุณพร้อม",
      "กลับ", "แตะสายเพื่อดีด หรือลากผ่านสายเพื่อตีคอร์ด",
      "แตะ + เพื่อเพิ่มคอร์ดลงในแถบคอร์ด และรูปแบบจังหวะที่เล่นให้คุณ", "เพิ่มคอร์ด", "เพิ่มรูปแบบจังหวะ", "เข้าใจแล้ว"}},
}};

}  // namespace

// The result points at a string literal, so it stays valid for the whole run and must not be
// freed. It does not depend on the storage behind `language`, which is needed only during the
// call.
const char* uiText(UiText key, std::string_view language) {
    // The enum value is used as the column as it is: Back is 8 and picks the ninth text. The array
    // access is not range-checked, so a number cast to UiText from elsewhere must lie in 0..13.
    const size_t k = static_cast<size_t>(key);
    // A linear search is enough for nine rows, and their order matters only for the first one.
    for (const Row& r : kRows)
        if (r.language == language)
            return r.texts[k];
    // Row 0 has to stay English: moving another language to the front would change what users of
    // unlisted languages see.
    return kRows[0].texts[k];
}

// Asks the device on each call and remembers nothing, so a caller that keeps the returned pointer
// keeps the text of the language reported at that moment.
const char* uiText(UiText key) {
    return uiText(key, engine::Engine::current().device().systemLanguage());
}

// A further right-to-left language has to be added here as well as in the table, spelled the same
// in both. A name without a row, such as "Hebrew", gives false, which fits the English text
// uiText() returns for it.
bool isRightToLeft(std::string_view language) {
    return language == "Arabic";
}

}  // namespace Util
