#include <QTextStream>

int main()
{
    QTextStream(stderr) << "Nimbrel: the application window is not built yet.\n";
    return 1;
}
