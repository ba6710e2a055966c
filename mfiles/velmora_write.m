function varargout = velmora_write(device, attributes, values, varargin)
  %VELMORA_WRITE  Write attributes of a Tango device.
  %   VELMORA_WRITE(DEV, ATTR, VALUE) writes VALUE to attribute ATTR of device DEV, converted to the
  %   attribute's type and format: a scalar 1-by-1, a spectrum a row or a column, an image a
  %   rows-by-columns matrix; texts as a char row or a cell of them, DevState and DevEnum by name or
  %   label, DevEncoded as a struct with format and data. A value in the type's own class is taken
  %   (int16 for DevShort...), and so is a double (or a logical) that the type holds exactly; a float
  %   type takes any double within its range. A value the type cannot hold (not a whole number, NaN,
  %   out of range, complex) is refused with velmora:invalid_value before anything is sent; a value of
  %   another class or shape with velmora:invalid_argument. Names match in any letter case.
  %
  %   VELMORA_WRITE(DEV, {A1, A2, ...}, {V1, V2, ...}) writes several attributes in one call. Every
  %   value is converted first: when one is refused, none is written. A value the device itself
  %   refuses fails the call, but Tango devices still write the others they accept.
  %
  %   R = VELMORA_WRITE({D1, D2, ...}, ATTR, VALUE) writes VALUE to attribute ATTR of every device at
  %   once, the same value to each whatever the number of devices (a cell too: {'p', 'q'} is a
  %   string spectrum's two texts, as for one device). Every request is sent before any answer is
  %   waited for, so that N devices cost the slowest of them and one that does not answer its own
  %   time-out. R is a 1-by-n struct with the fields device, name and error ('' or why that device
  %   was not written), in the order of the names. Without an output, the first device's failure is
  %   raised when one failed. A device name holding '*' is a pattern of the Tango database's
  %   ('sys/tg_test/*'): it stands for the devices exported now that match it.
  %
  %   R = VELMORA_WRITE({D1, D2, ...}, ATTR, 'each', {V1, V2, ...}) writes to each device its own
  %   value, each converted to that device's type: as many values as devices reached (patterns
  %   expanded), or velmora:invalid_argument and nothing is written. With one device, a cell of one.
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     >> velmora_write('sys/tg_test/1', 'long_scalar', 5)
  %     >> [~, ~, ~, w] = velmora_read('sys/tg_test/1', 'long_scalar')
  %     w = 5
  %     >> velmora_write('sys/tg_test/1', {'short_scalar', 'double_spectrum'}, {7, [1 2 3]})
  %     >> r = velmora_write('sys/tg_test/*', 'string_spectrum', {'p', 'q'});  % two texts to each
  %     >> strjoin(velmora_read('sys/tg_test/1', 'string_spectrum'), ' ')
  %     ans = p q
  %     >> r = velmora_write({'sys/tg_test/1', 'test/velmora/1'}, 'long_scalar', 'each', {int32(4), 2.5});
  %     >> {r.error}
  %     ans =
  %     {
  %       [1,1] =
  %       [1,2] =
  %     }
  %
  %
  %   See also VELMORA_READ, VELMORA_ATTRIBUTE_CONFIG, VELMORA_LAST_ERROR.
  % The common forms in one engine call, which takes them or says the arguments are of another form:
  % one device's write gives nothing; several devices' (a list, or a pattern) give their entries,
  % and asked for none, the function's own path raises the first failure.
  if nargin == 3 && nargout == 0
    try
      velmora_engine('write', device, attributes, values);
      return;
    catch err
      if ~strcmp(err.identifier, 'velmora:other_form'), raise(err); end
    end
  elseif nargin >= 3 && nargout == 1
    try
      varargout{1} = velmora_engine('write', device, attributes, values, varargin{:});
      return;
    catch err
      if ~strcmp(err.identifier, 'velmora:other_form'), raise(err); end
    end
  end
  check_count(nargin, 3, 4);
  if ~ischar(device), device = plain(device); end
  % A name with '*' is a pattern: the devices exported now that match it.
  if ischar(device) && any(device(:) == '*'), device = {device}; end
  if ~ischar(attributes), attributes = plain(attributes); end
  if nargin == 4
    % One value per device: 'each', then a cell of them; one device takes its value as it is.
    values = each_values(values, varargin{1}, device);
    if ~iscell(device), values = values{1}; end
  else
    values = plain(values);
  end
  if iscell(device)
    check_outputs(nargout, 1, ' for several devices');
    args = {text_list(device, 'the device names'), name_arg(attributes, 'the attribute name'), values};
    if nargin == 4, args = [args(1:2), {'each'}, args(3)]; end
  else
    check_outputs(nargout, 0, ' for one device');
    if iscell(attributes)
      if ~iscell(values)
        refuse('invalid_argument', 'with a cell of attribute names the values are a cell, one per attribute, not %s', what_is(values));
      end
      args = {name_arg(device, 'the device name'), text_list(attributes, 'the attribute names'), list_arg(values, 'the values')};
    else
      args = {name_arg(device, 'the device name'), name_arg(attributes, 'the attribute name'), values};
    end
  end
  try
    if iscell(device)
      varargout{1} = velmora_engine('write', args{:});
    else
      velmora_engine('write', args{:});
    end
  catch err
    raise(err);
  end
  if iscell(device) && nargout == 0, raise_first(varargout{1}); end
end
