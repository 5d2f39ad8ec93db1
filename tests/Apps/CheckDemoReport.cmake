# Checks the run report that `vontra demo` wrote: cmake -DREPORT=<report.html> -P CheckDemoReport.cmake
#
# The page shows the welcome the learner read, the tasks of the scenario, the tracker taking up
# the login code, the scores sent (the last capped at 100), the raw score the LMS stored and the screenshots inline; it runs nothing and
# shows no secret.
if(NOT EXISTS "${REPORT}")
    message(FATAL_ERROR "no report at ${REPORT}")
endif()
file(READ "${REPORT}" page)
set(expected
    "<p class=\"passed\">The run went through.</p>"
    "<span class=\"kind\">screen</span></td><td>/Canvas/Welcome/Text: Bienvenue Camille Martin</td>"
    "<span class=\"kind\">task start</span></td><td>Isolate</td>"
    "<span class=\"kind\">task complete</span></td><td>Training</td>"
    "<span class=\"kind\">score sent</span></td><td>Update track "
    " with score 120 (sent as 100.00)</td>"
    "<span class=\"kind\">tracker</span></td><td>/ARContainer/ARCamera: Stabilizing → Registered</td>"
    "<td>cmi.core.score.raw</td><td>100.00</td>"
    "<img alt=\"Welcome\" src=\"data:image/png"
    "<figcaption><b>ValveTraining</b> at "
    "<h2>Tasks</h2>"
    "<span class=\"kind\">step</span>")
foreach(text IN LISTS expected)
    string(FIND "${page}" "${text}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the report lacks: ${text}")
    endif()
endforeach()
# No script, and no secret: the log lines the page shows have the keys' values left out.
foreach(pattern "<script" "http-equiv=\"refresh\"" "qrlogin=[0-9a-zA-Z]" "qrloginkey=[0-9a-zA-Z]"
        "wstoken=[0-9a-zA-Z]" "[&?]token=[0-9a-zA-Z]")
    string(REGEX MATCH "${pattern}" found "${page}")
    if(found)
        message(FATAL_ERROR "the report holds: ${found}")
    endif()
endforeach()
