<?php
// This file is part of the Vontra training application's Moodle plug-ins.
//
// This program is free software: you can redistribute it and/or modify
// it under the terms of the GNU General Public License as published by
// the Free Software Foundation, either version 3 of the License, or
// (at your option) any later version.


/**
 * The scenario activities of a course.
 *
 * @package    mod_tamberol
 * @license    http://www.gnu.org/copyleft/gpl.html GNU GPL v3 or later
 */

require_once(__DIR__ . '/../../config.php');

$id = required_param('id', PARAM_INT);
$course = $DB->get_record('course', ['id' => $id], '*', MUST_EXIST);
require_course_login($course, true);
$PAGE->set_pagelayout('incourse');

$event = \mod_tamberol\event\course_module_instance_list_viewed::create(['context' => context_course::instance($course->id)]);
$event->add_record_snapshot('course', $course);
$event->trigger();

$PAGE->set_url('/mod/tamberol/index.php', ['id' => $course->id]);
$PAGE->set_title($course->shortname . ': ' . get_string('modulenameplural', 'tamberol'));
$PAGE->set_heading($course->fullname);
$PAGE->navbar->add(get_string('modulenameplural', 'tamberol'));
echo $OUTPUT->header();
echo $OUTPUT->heading(get_string('modulenameplural', 'tamberol'));

$table = new html_table();
$table->head = [get_string('name'), get_string('moduleintro')];
foreach (get_all_instances_in_course('tamberol', $course) as $tamberol) {
    $link = html_writer::link(new moodle_url('/mod/tamberol/view.php', ['id' => $tamberol->coursemodule]),
        format_string($tamberol->name), $tamberol->visible ? [] : ['class' => 'dimmed']);
    $table->data[] = [$link, format_module_intro('tamberol', $tamberol, $tamberol->coursemodule)];
}
if ($table->data) {
    echo html_writer::table($table);
} else {
    notice(get_string('thereareno', 'moodle', get_string('modulenameplural', 'tamberol')),
        new moodle_url('/course/view.php', ['id' => $course->id]));
}
echo $OUTPUT->footer();
