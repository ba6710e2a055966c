function list = each_values(word, list, device)
  % The inputs of the per-device form, after the name: WORD, the word 'each', then LIST, one value
  % per device (a cell, or a string array of texts, as a row or a column), as the engine takes them:
  % LIST a 1-by-n cell. A value is never read as a list of values: only this form gives each device
  % its own. DEVICE is the function's first input; one device (a name without '*') takes one value,
  % and the engine counts the devices a list reaches once its patterns are expanded.
  word_arg(word, 'each', 'with four inputs, the third');
  if ~iscell(list), list = plain(list); end
  if ~iscell(list)
    refuse('invalid_argument', 'the values for each device are a cell, one per device, not %s', what_is(list));
  end
  list = plain(list_arg(list, 'the values for each device'));
  if ~iscell(device) && numel(list) ~= 1
    % A device that is no name is refused as such first.
    name_arg(device, 'the device name');
    refuse('invalid_argument', '''each'' takes one value per device reached: 1 device, %d values', numel(list));
  end
end
