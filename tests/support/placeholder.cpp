// Keeps the support library non-empty until its helpers arrive.
namespace avelko::testing { int supportLibraryAnchor = 0; }
