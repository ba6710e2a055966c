function history = velmora_attribute_history(device, attribute, depth)
  %VELMORA_ATTRIBUTE_HISTORY  Polled history of an attribute of a Tango device.
  %   HISTORY = VELMORA_ATTRIBUTE_HISTORY(DEV, ATTR, DEPTH) gives the last DEPTH readings the device
  %   polled of attribute ATTR: a 1-by-n struct with the fields value (the reading: name, quality,
  %   quality_str, dim_x, dim_y, time, value), failed (logical) and errors (the device's errors of a
  %   failed entry).
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     velmora_poll_attribute('sys/tg_test/1', 'double_scalar', 500); pause(2)
  %     h = velmora_attribute_history('sys/tg_test/1', 'double_scalar', 3);
  %     r = [h.value]; plot([r.time], arrayfun(@(x) x.value(1), r), '.-')
  %     velmora_stop_poll_attribute('sys/tg_test/1', 'double_scalar')
  %
  %   See also VELMORA_POLL_ATTRIBUTE, VELMORA_COMMAND_HISTORY, VELMORA_READ, VELMORA_LAST_ERROR.
  what = describe(device, 'attribute', attribute);
  history = gateway(what, 26, device, attribute, whole(depth, what));
end
