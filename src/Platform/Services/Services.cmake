target_sources(Platform PRIVATE
    Services/Application.cpp Services/Application.h
    Services/EntryName.cpp Services/EntryName.h
    Services/HtmlText.cpp Services/HtmlText.h
    Services/LocalClock.cpp Services/LocalClock.h
    Services/NumberFormat.cpp Services/NumberFormat.h
    Services/Random.cpp Services/Random.h
    Services/Stopwatch.h
    Services/TextFile.cpp Services/TextFile.h
    Services/ThreadPool.cpp Services/ThreadPool.h
    Services/Utf8.cpp Services/Utf8.h)
