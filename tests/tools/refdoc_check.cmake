# refdoc --check fails, and says why, when the reference drifts from the
# registered classes: a member or global without a description, a
# description of a member the class does not have, a page edited by hand.
#   -DREFDOC=the tool  -DDESCRIPTIONS=tools/refdoc/builtins.txt  -DPAGE=docs/builtins.md  -DWORK=scratch folder
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(READ ${DESCRIPTIONS} descriptions)
file(READ ${PAGE} page)

# name | text replaced in the descriptions | replacement | what refdoc must say
set(cases
  "undescribed member|method tan(x) -> float: the tangent of x radians.\n||the member tan (of Math) is in a member table but not described"
  "description of a missing member|constant PI:|constant PIE:|Math.PIE is described but the class's member tables do not list it"
  "undescribed global|function trace(|function traced(|the global trace is registered but not described"
)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 from)
  list(GET parts 2 to)
  list(GET parts 3 message)
  string(FIND "${descriptions}" "${from}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${name}: the descriptions no longer hold \"${from}\": update this test")
  endif()
  string(REPLACE "${from}" "${to}" changed "${descriptions}")
  file(WRITE ${WORK}/descriptions.txt "${changed}")
  execute_process(COMMAND ${REFDOC} --check builtins ${WORK}/descriptions.txt ${PAGE}
    RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
  string(FIND "${err}" "${message}" found)
  if(rc EQUAL 0 OR found EQUAL -1)
    message(FATAL_ERROR "${name}: exit ${rc}, expected 1 and \"${message}\"; it said:\n${err}")
  endif()
endforeach()

# A page that differs from what refdoc writes names the command that
# regenerates it.
file(WRITE ${WORK}/page.md "${page}edited by hand\n")
execute_process(COMMAND ${REFDOC} --check builtins ${DESCRIPTIONS} ${WORK}/page.md
  RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
string(FIND "${err}" "regenerate it with\n  build/native/bin/refdoc builtins" found)
if(rc EQUAL 0 OR found EQUAL -1)
  message(FATAL_ERROR "edited page: exit ${rc}, expected 1 and the command that regenerates it; it said:\n${err}")
endif()
