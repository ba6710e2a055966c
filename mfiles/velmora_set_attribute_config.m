function varargout = velmora_set_attribute_config(device, config, varargin)
  %VELMORA_SET_ATTRIBUTE_CONFIG  Change the configuration of attributes of a Tango device.
  %   VELMORA_SET_ATTRIBUTE_CONFIG(DEV, CONFIG) sends the texts (description, label, unit,
  %   standard_unit, display_unit, format, min_value, max_value, min_alarm, max_alarm) and the
  %   extensions of each element of CONFIG, a struct array as VELMORA_ATTRIBUTE_CONFIG gives it. Every
  %   element is checked before anything is sent. A text must be a char row: '' is 0-by-0, write
  %   char(zeros(1, 0)) for an empty one, or leave the one that was read.
  %
  %   CONFIG is applied whole or not at all: when the device refuses one element, what it changed of
  %   the others is put back, and the error says whether putting back worked.
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     >> c = velmora_attribute_config('sys/tg_test/1', 'double_scalar');
  %     >> old = c.unit;
  %     >> c.unit = 'mm';
  %     >> velmora_set_attribute_config('sys/tg_test/1', c)
  %     >> c2 = velmora_attribute_config('sys/tg_test/1', 'double_scalar');
  %     >> disp(c2.unit)
  %     mm
  %     >> c.unit = old;
  %     >> velmora_set_attribute_config('sys/tg_test/1', c)
  %
  %
  %   See also VELMORA_ATTRIBUTE_CONFIG, VELMORA_LAST_ERROR.
  if nargin ~= 2 || nargout > 0 || ~ischar(device) || ~isrow(device)
    check_count(nargin, 2, 2);
    check_outputs(nargout, 0);
    device = name_arg(device, 'the device name');
  end
  if ~isstruct(config)
    refuse('invalid_argument', 'the configuration must be a struct array as velmora_attribute_config gives it, not %s', what_is(config));
  end
  config = list_arg(config, 'the configuration');
  try
    velmora_engine('set_attr_config_whole', device, plain(config));
  catch err
    raise(err);
  end
end
